# The CLI window: the terminal widget's headers only. Its library is opened when the
# first terminal window is made (gui/dialogs/vte_library.*).
tovo_use_headers_only(tovo-gui PUBLIC PkgConfig::VTE)
