# UI definition files: installed into the program's data folder, where the configuration
# lookup finds them.
file(GLOB tovo_ui_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ui/*.ui)
install(FILES ${tovo_ui_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovo)
