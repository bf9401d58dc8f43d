// SPDX-License-Identifier: GPL-3.0-or-later
// gui::Craft: an aircraft on the map: its vehicle icon turned to the heading over a red
// position point, a trail of dots in the navigation mode's colour joined by a grey line,
// and the special markers of the modes (waypoint target, return home, position hold, home).
//
// It implements the core's Craft; craft_trail decides which fixes become dots and which
// markers exist. Each Craft has its own special markers, so the mission preview's craft
// and the main craft never share or orphan them. Layers, bottom to top, when the trail is
// kept: trail line, home layer, dot layer (with the mode markers); then, always, the icon
// layer. Main loop only.
#pragma once

#include <champlain/champlain.h>

#include <array>
#include <deque>

#include "core/neighbours/craft.hpp"
#include "core/overlays/craft_trail.hpp"

namespace gui {

class Craft : public ::Craft {
 public:
  Craft(ChamplainView* view, CraftVehicles vehicle, bool trail, int stack, int mod);
  ~Craft() override;
  Craft(const Craft&) = delete;
  Craft& operator=(const Craft&) = delete;

  // ---- the core's interface ----
  void adjust_z_order() override;
  geo::Position get_pos() const override;
  void init_trail() override;
  void park() override;
  void remove_marker() override { park(); }
  void remove_special(uint32_t bits) override;
  void set_icon(CraftVehicles vehicle) override;
  void set_lat_lon(double lat, double lon, double heading) override;
  void set_normal() override { remove_special(static_cast<uint32_t>(CraftRMIcon::ALL)); }
  void special_wp(CraftSpecial kind, double lat, double lon) override;

  // The layer adjust_z_order() keeps above the trail (the waypoint markers).
  void set_z_layer(ChamplainLayer* l) { z_layer_ = l; }
  // Raises `l` above the trail line and the dot layer in its parent.
  void adjust_z_order(ChamplainLayer* l);

  // ---- what is drawn, read back by the tests ----
  ChamplainLabel* icon() const { return icon_; }
  ChamplainPoint* point() const { return point_; }
  ChamplainMarkerLayer* icon_layer() const { return icon_layer_; }
  ChamplainPathLayer* trail_line() const { return line_; }
  ChamplainMarkerLayer* dot_layer() const { return dots_; }
  ChamplainMarkerLayer* home_layer() const { return home_layer_; }
  ChamplainLabel* marker(craft_trail::Marker m) const { return marks_[static_cast<size_t>(m)]; }
  craft_trail::Rgba trail_colour() const { return specials_.colour(); }
  // Whether the icon is the vehicle's picture (false: the glyph in its place).
  bool icon_is_image() const { return icon_is_image_; }

 private:
  void build_icon(CraftVehicles vehicle);
  void take_marker(craft_trail::Marker m);

  ChamplainView* view_;  // referenced
  ChamplainPoint* point_ = nullptr;
  ChamplainLabel* icon_ = nullptr;
  ChamplainMarkerLayer* icon_layer_ = nullptr;
  bool trail_;
  ChamplainPathLayer* line_ = nullptr;
  ChamplainMarkerLayer* dots_ = nullptr;
  ChamplainMarkerLayer* home_layer_ = nullptr;
  std::deque<ChamplainMarker*> kept_dots_;  // in the dot layer, oldest first
  craft_trail::TrailPolicy policy_;
  craft_trail::SpecialMarks specials_;
  std::array<ChamplainLabel*, 4> marks_{};  // by craft_trail::Marker; the layers hold them
  bool preview_;
  bool icon_is_image_ = false;
  ChamplainLayer* z_layer_ = nullptr;
};

}  // namespace gui
