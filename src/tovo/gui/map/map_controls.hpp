// SPDX-License-Identifier: GPL-3.0-or-later
// MapControls: the main window's map as the user drives it.
//
// The zoom spin button and the view's zoom level follow each other; a click on the map goes
// to the core's map glue (MapGlue), which adds a waypoint while editing is on; the edit
// button switches that; the window's size keeps the map size current. The window's actions
// call the members below: the arrow keys move the map an eighth of the way to an edge, "+"
// and "-" zoom one level within the source's range, full screen toggles, and the position
// under the pointer is copied to the clipboard. Main loop only.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <vector>

#include "core/app/map_glue.hpp"
#include "core/app/map_zoom.hpp"
#include "gui/map/map_embed.hpp"

class MapControls : public sigc::trackable {
 public:
  // The widgets may be null (a UI file without them): their part is then left out.
  MapControls(MapEmbed& map, MapGlue& glue, Gtk::Window& window, Gtk::SpinButton* zoom_spin,
              Gtk::Button* wp_edit_button, bool& full_screen);
  ~MapControls();
  MapControls(const MapControls&) = delete;
  MapControls& operator=(const MapControls&) = delete;

  // The pointer's position while it moves over the map (the position label).
  void set_pointer_handler(std::function<void(double lat, double lon)> handler) {
    pointer_ = std::move(handler);
  }
  // Whether a distance measurement is under way: its clicks add no waypoint.
  void set_measuring(std::function<bool()> measuring) { measuring_ = std::move(measuring); }
  // The waypoint texts' style from the setting, capped for the window's height; with
  // `colour` their colour too.
  void warn_set_text(bool colour);

  // The zoom spin button's range, after the source changed.
  void set_zoom_range(int min_zoom, int max_zoom);
  // Ctrl+arrow keys.
  void key_recentre(map_zoom::RecentreKey key);
  // "+" and "-".
  void zoom_in();
  void zoom_out();
  // F11, Ctrl+F.
  void toggle_full_screen();
  // Ctrl+L (false) and Ctrl+Shift+L (true): the position under the pointer as "%f %f", or
  // formatted with setting display-dms. False when the pointer is not over the map.
  bool clip_location(bool formatted, bool dms);
  // The pointer's place in the view's pixels; false when it is not over the map's window.
  bool pointer_in_view(int& x, int& y) const;
  // The text clip_location would copy for a point.
  static std::string location_text(double lat, double lon, bool formatted, bool dms);

 private:
  static gboolean on_release(ClutterActor*, ClutterEvent* event, gpointer self);
  static gboolean on_motion(ClutterActor*, ClutterEvent* event, gpointer self);
  static void on_zoom_notify(GObject*, GParamSpec*, gpointer self);
  void on_spin_changed();

  MapEmbed& map_;
  MapGlue& glue_;
  Gtk::Window& window_;
  Gtk::SpinButton* spin_;
  bool& full_screen_;
  gulong release_id_ = 0, zoom_id_ = 0, motion_id_ = 0;
  std::function<void(double, double)> pointer_;
  std::function<bool()> measuring_;
  std::vector<sigc::connection> handlers_;
  int width_ = -1, height_ = -1;
};
