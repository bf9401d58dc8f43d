# The main window reads the user's map sources, starts their tile proxies and shows them
# on its map.
target_link_libraries(tovo-gui PUBLIC tovo-mapsources tovo-map-source PkgConfig::CHAMPLAINGTK)
# The "manual" action opens this address in the desktop's browser.
set(TOVO_MANUAL_URL "https://tovokit.org/manual/" CACHE STRING "Address of the on-line manual")
target_compile_definitions(tovo-gui PRIVATE TOVO_MANUAL_URL="${TOVO_MANUAL_URL}")
