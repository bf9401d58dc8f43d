// SPDX-License-Identifier: GPL-3.0-or-later
// gui::FakeHome: the mission home marker on the map, in the mission home layer. It implements
// the core's FakeHome over MissionHomeState, which decides whether a show or hide changes
// anything. While the pointer is over the marker a label shows the home's ground elevation
// from the elevation cache; dragging the marker emits "fake-move" with each position.
// Main loop only.
#pragma once

#include <champlain/champlain.h>
#include <sigc++/sigc++.h>

#include "core/editor/mission_home.hpp"
#include "core/neighbours/fake_home.hpp"

namespace gui {

class FakeHome : public ::FakeHome {
 public:
  explicit FakeHome(ChamplainMarkerLayer* layer);
  ~FakeHome() override;
  FakeHome(const FakeHome&) = delete;
  FakeHome& operator=(const FakeHome&) = delete;

  bool get_has_loc() const override { return state_.has_loc(); }
  double get_xlat() const override { return state_.xlat(); }
  double get_xlon() const override { return state_.xlon(); }
  uint32_t get_usedby() const override { return state_.usedby(); }
  void set_usedby(uint32_t users) override { state_.set_usedby(users); }
  void set_fake_home(double lat, double lon) override;
  void show_fake_home(bool show) override;

  bool is_visible() const override { return state_.visible(); }
  void reset_fake_home() { state_.reset(); }
  ChamplainLabel* marker() const { return homep_; }
  // The hover label, while the pointer is over the marker.
  ClutterActor* hover_label() const { return homept_; }

  sigc::signal<void(double, double)>& signal_fake_move() { return fake_move_; }

 private:
  static gboolean on_enter(ClutterActor*, ClutterEvent*, gpointer self);
  static gboolean on_leave(ClutterActor*, ClutterEvent*, gpointer self);
  static void on_drag_motion(ChamplainMarker*, gdouble, gdouble, ClutterEvent*, gpointer self);
  void remove_hover();

  MissionHomeState state_;
  ChamplainMarkerLayer* layer_;  // referenced
  ChamplainLabel* homep_;        // referenced
  ClutterActor* homept_ = nullptr;
  sigc::signal<void(double, double)> fake_move_;
};

}  // namespace gui
