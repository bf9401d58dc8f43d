# The CLI window calls the terminal widget's C library directly.
target_link_libraries(tovo-gui PUBLIC PkgConfig::VTE)
