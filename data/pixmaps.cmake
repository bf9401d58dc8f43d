# Pictures the program draws with (the vario view's arrows): installed into the "pixmaps"
# folder of the program's data folder, where the configuration lookup finds them.
file(GLOB tovo_pixmap_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pixmaps/*.svg)
install(FILES ${tovo_pixmap_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovo/pixmaps)
