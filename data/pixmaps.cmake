# Pictures the program draws with (the vario view's arrows, the craft, traffic, ground
# station and measuring points; scripts/draw-map-icons draws the map's): installed into the "pixmaps"
# folder of the program's data folder, where the configuration lookup finds them.
file(GLOB tovo_pixmap_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pixmaps/*.svg
     ${CMAKE_CURRENT_LIST_DIR}/pixmaps/*.png)
install(FILES ${tovo_pixmap_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovo/pixmaps)
