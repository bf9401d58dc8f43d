# The main window reads the user's map sources and starts their tile proxies.
target_link_libraries(tovo-gui PUBLIC tovo-mapsources)
