# The CLI window: the terminal widget. Its headers build the program; the program opens
# the library when first needed, and only tests that read the terminal link it.
pkg_check_modules(VTE REQUIRED IMPORTED_TARGET vte-2.91)
