# The map's markers and labels are champlain actors.
target_link_libraries(tovo-gui PUBLIC PkgConfig::CHAMPLAIN PkgConfig::CHAMPLAINGTK)
