# The map view: libchamplain (on Clutter) and its GTK widget.
pkg_check_modules(CHAMPLAIN REQUIRED IMPORTED_TARGET champlain-0.12)
pkg_check_modules(CHAMPLAINGTK REQUIRED IMPORTED_TARGET champlain-gtk-0.12 clutter-gtk-1.0)
