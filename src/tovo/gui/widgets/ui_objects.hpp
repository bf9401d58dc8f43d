// SPDX-License-Identifier: GPL-3.0-or-later
// ui_objects: loading a UI definition without some of its top-level objects, and adding
// those to the same builder when they are first used.
//
// The replay choosers hold the file-chooser buttons of the window's definition; each costs
// the builder tens of milliseconds (and memory) for a dialog most sessions never open, so
// the window's start leaves them out and the chooser adds them as it first opens. The
// about dialog and the shortcuts window are made the same way, by their actions, the
// navigation configuration windows when the controller's kind binds one, and the map's
// seeder and source dialogs and the mission editor's dialogs when first shown.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui_objects {

// The top-level objects of "tovo.ui" made only when first used: each replay chooser's
// dialog with the list its view shows, the about dialog, the three navigation
// configuration windows (one is bound once a controller has told its capabilities), the
// tile seeder's dialog with its adjustments, the map source dialog, and the mission
// editor's dialogs (speed, altitude, replicate, shift, shape with its adjustments, terrain
// parameters, altitude mode), the switch warning, the GPS statistics, the flight summary,
// the preferences with their two pages and the position dialog.
inline const std::vector<const char*> kDeferred = {
    "bb_dialog",        "bb_liststore",     "otx_dialog",      "aboutdialog1",
    "inav_mr_conf",     "inav_fw_config",   "nc_window",       "seeder_dialog",
    "tile_minzoom_adj", "tile_maxzoom_adj", "tile_age_adj",    "map_source_dialog",
    "speeddialog",      "altdialog",        "wprep-dialog",    "delta-dialog",
    "shape-dialog",     "shp_adj1",         "shp_adj2",        "shp_adj3",
    "pe-dialog",        "cvtmode_dialog",   "switch-dialogue", "gps_stats_dialog",
    "odoview",          "prefs-dialog",     "gprefs",          "uprefs",
    "gotodialog"};
// The same for "tovosc.ui": the shortcuts window, its only object.
inline const std::vector<const char*> kDeferredShortcuts = {"scwindow"};

// The objects of the UI file `name` the window's start leaves out.
const std::vector<const char*>& deferred(std::string_view name);

// The ids of the top-level objects of the definition in `text`; empty when it does not
// parse or an object at the top has no id (it could not be named to the builder).
std::vector<std::string> top_level_ids(const std::string& text);

// The same ids from a quick scan of well-formed XML, about five times faster than the markup
// parser: the window's definition is read at every start. Nothing when the text holds what
// the scan leaves to the parser (a document type, an id with an entity or a line break) or
// does not close what it opens.
std::optional<std::vector<std::string>> quick_top_level_ids(std::string_view text);

// Adds every top-level object of the file at `path` but those `left_out` names (none, but
// the file still read and checked, when all are left out). A file that cannot be read or
// parsed throws the builder's own error, as `add_from_file` does.
void add_all_but(const Glib::RefPtr<Gtk::Builder>& builder, const std::string& path,
                 const std::vector<const char*>& left_out);

// Makes sure the builder holds the objects `ids` of the definition file `name` (found by
// the configuration lookup): added unless the first is there already. False, logged, when
// they cannot be had.
bool ensure(const Glib::RefPtr<Gtk::Builder>& builder, const char* name,
            const std::vector<const char*>& ids);

}  // namespace ui_objects
