// SPDX-License-Identifier: GPL-3.0-or-later
// MapDialogs: what the main window's menu and the right button on its map open about the
// map itself — the map-source dialog and the tile seeder for the source shown, the
// safe-homes dialog, and on a right-button release over the map the marker menu of the
// mission list or, when no waypoint asked for it, the menu of the safe-home label pressed.
// The assembly makes it once the map, the mission list and the dialogs exist; it lives
// with them. Main loop only.
#pragma once

#include <gtkmm.h>

#include <string_view>

class MapEmbed;

namespace gui {
class ListBox;
class MapSeeder;
class MapSourceDialog;
class SafeHomeDialog;
}  // namespace gui

class MapDialogs {
 public:
  struct Parts {
    gui::MapSourceDialog* source = nullptr;
    gui::MapSeeder* seeder = nullptr;
    gui::SafeHomeDialog* safe_homes = nullptr;
    gui::ListBox* list = nullptr;
    // The window's zoom control, whose value the seeder starts from.
    Gtk::SpinButton* zoom_spin = nullptr;
  };
  MapDialogs(MapEmbed& map, const Parts& parts);
  ~MapDialogs();
  MapDialogs(const MapDialogs&) = delete;
  MapDialogs& operator=(const MapDialogs&) = delete;

  // "map-source", "seed-map" and "safe-homes"; false for any other action.
  bool activate(std::string_view action);

 private:
  void show_source();
  void seed_map();
  bool on_release(GdkEventButton* event);

  MapEmbed& map_;
  Parts parts_;
  sigc::connection release_;
};
