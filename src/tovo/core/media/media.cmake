# Alarm sounds and the camera monitor use GStreamer (no GTK).
target_link_libraries(tovo-core PUBLIC PkgConfig::GST)
