# UI definition files: installed into the program's data folder, where the configuration
# lookup finds them.
file(GLOB tovo_ui_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ui/*.ui)
install(FILES ${tovo_ui_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovo)

# The style sheet and the dock's first arrangement go beside them; the icon into the icon
# theme.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vcols.css ${CMAKE_CURRENT_LIST_DIR}/default.layout
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tovo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/tovo_icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The same layout in the build tree, under data/share: the tests and scripts/run put that
# folder first in XDG_DATA_DIRS, so an uninstalled tovo finds its files as an installed one.
set(TOVO_DATA_BUILD_DIR ${CMAKE_BINARY_DIR}/data/share)
set(tovo_data_outputs)
foreach(f ${tovo_ui_files} ${CMAKE_CURRENT_LIST_DIR}/vcols.css ${CMAKE_CURRENT_LIST_DIR}/default.layout)
  get_filename_component(n ${f} NAME)
  list(APPEND tovo_data_outputs ${TOVO_DATA_BUILD_DIR}/tovo/${n})
  add_custom_command(OUTPUT ${TOVO_DATA_BUILD_DIR}/tovo/${n}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${TOVO_DATA_BUILD_DIR}/tovo/${n}
    DEPENDS ${f} VERBATIM)
endforeach()
# The pictures keep their "pixmaps" folder, where the vario view looks for its arrows.
file(GLOB tovo_build_pixmaps CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pixmaps/*.svg
     ${CMAKE_CURRENT_LIST_DIR}/pixmaps/*.png)
foreach(f ${tovo_build_pixmaps})
  get_filename_component(n ${f} NAME)
  list(APPEND tovo_data_outputs ${TOVO_DATA_BUILD_DIR}/tovo/pixmaps/${n})
  add_custom_command(OUTPUT ${TOVO_DATA_BUILD_DIR}/tovo/pixmaps/${n}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${TOVO_DATA_BUILD_DIR}/tovo/pixmaps/${n}
    DEPENDS ${f} VERBATIM)
endforeach()
set(tovo_icon_build ${TOVO_DATA_BUILD_DIR}/icons/hicolor/scalable/apps/tovo_icon.svg)
list(APPEND tovo_data_outputs ${tovo_icon_build})
add_custom_command(OUTPUT ${tovo_icon_build}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/icons/tovo_icon.svg
          ${tovo_icon_build}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/tovo_icon.svg VERBATIM)
add_custom_target(tovo-data ALL DEPENDS ${tovo_data_outputs})
