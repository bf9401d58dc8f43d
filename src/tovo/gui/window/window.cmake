# The main window reads the user's map sources, starts their tile proxies and shows them
# on its map.
target_link_libraries(tovo-gui PUBLIC tovo-mapsources tovo-map-source PkgConfig::CHAMPLAINGTK)
