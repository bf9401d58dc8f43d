# Desktop helpers: the dock helper calls the docking library directly.
target_link_libraries(tovo-gui PUBLIC PkgConfig::GDL)
