# Device discovery: udev for the USB serial ports.
pkg_check_modules(GUDEV REQUIRED IMPORTED_TARGET gudev-1.0)
