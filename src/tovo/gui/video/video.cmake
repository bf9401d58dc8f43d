# The video player finds durations with the GStreamer discoverer.
target_link_libraries(tovo-gui PUBLIC PkgConfig::GSTPBUTILS)
