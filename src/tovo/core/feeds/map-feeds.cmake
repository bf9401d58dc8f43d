# The gpsd reader parses gpsd's JSON reports.
target_link_libraries(tovo-core PUBLIC PkgConfig::JSONGLIB)
