// SPDX-License-Identifier: GPL-3.0-or-later
// TrafficMarkers: the other aircraft on the map, the traffic part of gui::TOVOMarkers. One
// image label per target in the traffic layer, turned to its heading: the radar node image
// for INAV radar nodes, else the aircraft image, red while the target is in alert; INAV
// nodes also carry a name label; a hover tip tells name, status, position, altitude, speed
// and heading.
//
// Markers are found through an index by identity, so an update costs the same with 5
// targets or 500. The three images are loaded once; images_loaded() tells whether they all
// were (the application ends when they were not). The image actors share their picture.
// Main loop only.
#pragma once

#include <champlain/champlain.h>

#include <cstdint>
#include <unordered_map>

#include "gui/map/tovo_label.hpp"
#include "telemetry/radar_plot.hpp"

namespace gui {

class TrafficMarkers {
 public:
  // The images at `icon_size` pixels (the setting "misc-icon-size").
  TrafficMarkers(ChamplainView* view, ChamplainMarkerLayer* layer, int icon_size);
  ~TrafficMarkers();
  TrafficMarkers(const TrafficMarkers&) = delete;
  TrafficMarkers& operator=(const TrafficMarkers&) = delete;

  bool images_loaded() const { return inav_ && plane_ && alert_; }

  // Creates or updates the marker; clears RadarAlert::SET in `r` once the image shows it.
  void update(RadarPlot& r);
  void set_stale(const RadarPlot& r);
  void set_hidden(const RadarPlot& r);
  void remove(const RadarPlot& r);
  void set_layer_visible(bool visible);
  // The marker of that identity, or null (not referenced for the caller).
  TOVOLabel* find(const RadarPlot& r) const;

  // The picture a marker shows now: 0 radar node, 1 aircraft, 2 alert (-1 none).
  int image_kind(const TOVOLabel* m) const;
  // The tip shown over the map, or null.
  ClutterActor* shown_tip() const { return shown_tip_; }
  size_t size() const { return index_.size(); }

 private:
  struct Handlers;
  void set_image(TOVOLabel* m, ClutterContent* image);
  TOVOLabel* create(const RadarPlot& r);
  void hide_tip();

  ChamplainView* view_;          // referenced
  ChamplainMarkerLayer* layer_;  // referenced
  ClutterContent* inav_ = nullptr;
  ClutterContent* plane_ = nullptr;
  ClutterContent* alert_ = nullptr;
  float image_w_ = 0, image_h_ = 0;
  std::unordered_map<uint32_t, TOVOLabel*> index_;  // the layer holds each marker
  ClutterActor* shown_tip_ = nullptr;               // a marker's tip on the view
};

}  // namespace gui
