# KML overlays are read with libxml2.
target_link_libraries(tovo-core PUBLIC PkgConfig::LIBXML2)
