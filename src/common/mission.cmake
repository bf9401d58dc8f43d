# The mission files read and write XML with libxml2 and JSON with json-glib.
target_link_libraries(tovo-common PUBLIC PkgConfig::LIBXML2 PkgConfig::JSONGLIB)
