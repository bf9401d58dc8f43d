# Elevation service client and tile seeder: libsoup 2.4, the version the map library links.
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-2.4)
tovo_drop_export_dynamic(PkgConfig::SOUP)
