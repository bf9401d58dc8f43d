// SPDX-License-Identifier: GPL-3.0-or-later
// MapGlue: what the main window's map does between the user, the core and the map view.
//
// It keeps the last map centre (AppState::Setup's centre) and the size of the visible map,
// decides when the map moved noticeably, centres it on points and on the craft, keeps the
// position label and the parked craft in step after a move, and owns the waypoint-editing
// switch: with it on, a click on the map appends a waypoint to the mission editor (a drag
// adds none). The view's geometry comes from the window's map (map_zoom::ViewGeometry);
// everything else goes through the neighbours. Main loop only.
#pragma once

#include <string>

#include "core/app/app_state.hpp"
#include "core/app/map_zoom.hpp"
#include "telemetry/telem_records.hpp"

class Neighbours;
class TovoSettings;

class MapGlue {
 public:
  MapGlue(AppState& state, Neighbours& neighbours, map_zoom::ViewGeometry& view,
          const TovoSettings& settings);

  // The last map centre := (lat, lon), the view centred there, then the after-move work.
  void map_centre_on(double lat, double lon);
  // Keeps the point on the map (map_zoom::try_centre_on over the current map size).
  void try_centre_on(double lat, double lon);
  // Whether the view moved noticeably since the last look.
  bool map_moved();
  // The position label (when it shows the centre) and the parking of a craft that left
  // the map while the map does not follow it.
  void anim_cb(bool force);
  // The visible map in metres, from the view's box now.
  void update_map_size();
  const MapSize& map_size() const { return size_; }

  // A setting changed (the settings' "settings-update"): the position format and the
  // default place redo the after-move work, the units redraw the flight view.
  void on_setting_changed(const std::string& key);

  // The waypoint texts' style from setting "wp-text-style", capped for a window of
  // `window_height` pixels when known.
  map_zoom::WpTextStyle wp_text_style(std::optional<int> window_height) const;

  // "wp_edit_button" clicked: waypoint editing on or off.
  void on_wp_edit_clicked();
  bool wp_editing() const { return wp_editing_; }
  // The view's button release at (lat, lon): true when it appended a waypoint.
  bool on_button_release(unsigned button, double lat, double lon, bool measuring);

 private:
  // The last map centre, kept in the state record.
  geo::Position last_centre() const;
  void set_last_centre(const geo::Position& p);

  AppState& state_;
  Neighbours& neighbours_;
  map_zoom::ViewGeometry& view_;
  const TovoSettings& settings_;
  MapSize size_;
  bool wp_editing_ = false;
};
