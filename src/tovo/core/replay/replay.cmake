# The bounding-box thread of the blackbox chooser runs the decoder on a thread of its own;
# the geonames client speaks HTTP through libsoup 2.4.
target_link_libraries(tovo-core PUBLIC PkgConfig::SOUP PkgConfig::JSONGLIB)
