# The session log writer and its replay read and write JSON records.
target_link_libraries(tovo-core PUBLIC PkgConfig::JSONGLIB)
