# tovo-plot-elevations: HTTP client, JSON and XML libraries.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(nlohmann_json 3 REQUIRED)
find_package(pugixml REQUIRED)
