# The waypoint texts' sizes are read from Pango font descriptions.
target_link_libraries(tovo-core PUBLIC PkgConfig::PANGO)
