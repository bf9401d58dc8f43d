# Device discovery asks udev for serial ports through libgudev.
target_link_libraries(tovo-common PRIVATE PkgConfig::GUDEV)
