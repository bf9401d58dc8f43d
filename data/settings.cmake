# The settings schema: compiled into the build tree for the tests and uninstalled runs,
# installed and compiled into the system's schema folder by `cmake --install`.
find_program(GLIB_COMPILE_SCHEMAS glib-compile-schemas REQUIRED)
set(TOVO_SCHEMA_SOURCE ${CMAKE_CURRENT_LIST_DIR}/org.tovokit.planner.gschema.xml)
set(TOVO_SCHEMA_BUILD_DIR ${CMAKE_BINARY_DIR}/data/schemas)
add_custom_command(
  OUTPUT ${TOVO_SCHEMA_BUILD_DIR}/gschemas.compiled
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVO_SCHEMA_BUILD_DIR}
  COMMAND ${GLIB_COMPILE_SCHEMAS} --strict --targetdir=${TOVO_SCHEMA_BUILD_DIR}
          ${CMAKE_CURRENT_LIST_DIR}
  DEPENDS ${TOVO_SCHEMA_SOURCE}
  COMMENT "Compiling the settings schema"
  VERBATIM)
add_custom_target(tovo-schemas ALL DEPENDS ${TOVO_SCHEMA_BUILD_DIR}/gschemas.compiled)

install(FILES ${TOVO_SCHEMA_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/glib-2.0/schemas)
install(CODE "execute_process(COMMAND ${GLIB_COMPILE_SCHEMAS} \$ENV{DESTDIR}${CMAKE_INSTALL_FULL_DATADIR}/glib-2.0/schemas COMMAND_ERROR_IS_FATAL ANY)")
