// SPDX-License-Identifier: GPL-3.0-or-later
// TOVOMarkers: the mission's markers on the map and the layers around them: the home legs,
// the line to the craft's first position, range rings and the radar traffic markers.
//
// The core tells it where the controller's home is, when the edited mission changed, where
// the flight began and what each traffic target does; the markers take the mission from
// the mission editor themselves.
//
// Signals the core handles: none.
#pragma once

#include <string_view>

#include "telemetry/radar_plot.hpp"

class TOVOMarkers {
 public:
  virtual ~TOVOMarkers() = default;

  // Sets the home end of the home legs and redraws them.
  virtual void add_home_point(double lat, double lon) = 0;
  // Rebuilds the waypoint markers, the mission path, jump lines and home legs from the
  // mission editor.
  virtual void add_list_store() = 0;
  // Hides the selection ring.
  virtual void clear_ring() = 0;
  // Draws `count` range rings `spacing` metres apart around the point, in `colour`.
  virtual void initiate_rings(double lat, double lon, int count, double spacing,
                              std::string_view colour) = 0;
  // Removes the home point from the home legs.
  virtual void negate_home() = 0;
  // Removes the line from the mission's first point to the flight's first position.
  virtual void negate_ipos() = 0;
  // Removes the traffic marker of that identity, if there is one.
  virtual void remove_radar(const RadarPlot& plot) = 0;
  // Removes all range rings.
  virtual void remove_rings() = 0;
  virtual void set_radar_hidden(const RadarPlot& plot) = 0;
  // Dims the traffic marker.
  virtual void set_radar_stale(const RadarPlot& plot) = 0;
  // Once per flight: draws the line from the mission's first point to the position.
  virtual void update_ipos(double lat, double lon) = 0;
  // Creates, or moves and turns, the traffic marker of that identity; clears the record's
  // RadarAlert::SET once the marker shows the alert.
  virtual void update_radar(RadarPlot& plot) = 0;
};

class NullTOVOMarkers : public TOVOMarkers {
 public:
  void add_home_point(double, double) override {}
  void add_list_store() override {}
  void clear_ring() override {}
  void initiate_rings(double, double, int, double, std::string_view) override {}
  void negate_home() override {}
  void negate_ipos() override {}
  void remove_radar(const RadarPlot&) override {}
  void remove_rings() override {}
  void set_radar_hidden(const RadarPlot&) override {}
  void set_radar_stale(const RadarPlot&) override {}
  void update_ipos(double, double) override {}
  void update_radar(RadarPlot&) override {}
};
