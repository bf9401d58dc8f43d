# gpsd reader: its JSON reports through json-glib.
pkg_check_modules(JSONGLIB REQUIRED IMPORTED_TARGET json-glib-1.0)
