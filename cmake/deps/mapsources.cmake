# Map sources and the local tile proxy: an HTTP server and client from libsoup 2.4.
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-2.4)
tovo_drop_export_dynamic(PkgConfig::SOUP)
