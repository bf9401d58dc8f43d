# Desktop helpers: the docking panels of the main window.
pkg_check_modules(GDL REQUIRED IMPORTED_TARGET gdl-3.0)
