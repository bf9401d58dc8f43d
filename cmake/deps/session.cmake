# Session log and replay: JSON records through json-glib.
pkg_check_modules(JSONGLIB REQUIRED IMPORTED_TARGET json-glib-1.0)
