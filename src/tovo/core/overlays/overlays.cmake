# KML overlays are read with libxml2; alarm sounds and the camera monitor use GStreamer.
target_link_libraries(tovo-core PUBLIC PkgConfig::LIBXML2 PkgConfig::GST)
