# The settings store names the folder the schema is installed to in its start-up message.
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/base/tovo_settings.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TOVO_SCHEMA_INSTALL_DIR="${CMAKE_INSTALL_FULL_DATADIR}/glib-2.0/schemas")
