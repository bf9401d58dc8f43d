# The map glue: the waypoint texts' font sizes through Pango; KML through libxml2; the sound
# player and the camera monitor on GStreamer, the video player's durations through its
# discoverer.
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pango)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(GSTPBUTILS REQUIRED IMPORTED_TARGET gstreamer-pbutils-1.0)
