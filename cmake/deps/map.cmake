# The map: champlain's view, layers and markers, in its GTK embedding.
pkg_check_modules(CHAMPLAIN REQUIRED IMPORTED_TARGET champlain-gtk-0.12 champlain-0.12)
