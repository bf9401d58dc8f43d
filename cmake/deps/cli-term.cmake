# The CLI window: the terminal widget.
pkg_check_modules(VTE REQUIRED IMPORTED_TARGET vte-2.91)
