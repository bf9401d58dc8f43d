// SPDX-License-Identifier: GPL-3.0-or-later
// RadarView: the window listing the radar traffic.
//
// The core keeps the traffic list and ages it; the view shows one row per identity, works
// out range and bearing from the home and the alert state of ADS-B traffic.
//
// Signals the core handles (the window connects them to these core members):
//   "zoom-to-swarm" (latitude, longitude)  -> on_radar_zoom_to_swarm (centres the map)
#pragma once

#include "telemetry/radar_plot.hpp"

class RadarView {
 public:
  virtual ~RadarView() = default;

  // Adds or updates the row of that identity; verbose logs the rows left out for height.
  // The alert the view works out is written into the record (the markers draw it).
  virtual void update(RadarPlot& plot, bool verbose) = 0;
  // Removes the row of that identity, if there is one.
  virtual void remove(const RadarPlot& plot) = 0;
  // Shows the window when hidden, hides it when shown (the "radar-view" action).
  virtual void show_or_hide() = 0;
};

class NullRadarView : public RadarView {
 public:
  void update(RadarPlot&, bool) override {}
  void remove(const RadarPlot&) override {}
  void show_or_hide() override {}
};
