# Elevation service client and tile seeder: HTTP through libsoup 2.4, replies through json-glib.
target_link_libraries(tovo-core PUBLIC PkgConfig::SOUP PkgConfig::JSONGLIB)
