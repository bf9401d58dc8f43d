// SPDX-License-Identifier: GPL-3.0-or-later
// MapView: the main window's map, as the application core drives it.
//
// The core writes the large warning text and the two waypoint texts over the map (the
// current waypoint and the distance to it), centres and zooms the map, reads where it is
// and makes the objects it draws on it: the craft icon and the KML overlays. Texts named
// markup are Pango markup.
//
// Signals the core handles (the window connects them to these core members):
//   "button-release-event" (button, latitude, longitude)  -> on_map_button_release
//   "notify::zoom-level"                                  -> on_map_zoom_changed
#pragma once

#include <memory>
#include <string_view>

#include "base/geo.hpp"
#include "core/neighbours/craft.hpp"
#include "core/neighbours/kml_overlay.hpp"

class MapView {
 public:
  // The visible map, by its edges in degrees.
  struct BBox {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
  };

  virtual ~MapView() = default;

  // The large warning text (empty hides it).
  virtual void set_warning_text(std::string_view text) = 0;
  // The current-waypoint text and the distance text (empty hides them).
  virtual void set_wp_label_markup(std::string_view markup) = 0;
  virtual void set_dist_label_markup(std::string_view markup) = 0;
  virtual void centre_on(double lat, double lon) = 0;
  virtual geo::Position get_centre() const = 0;
  virtual int get_zoom() const = 0;
  virtual void set_zoom(int zoom) = 0;
  virtual BBox get_bbox() const = 0;
  // The craft icon for a vehicle kind, with a trail when asked (stack: dots kept, 0 for
  // all; mod: every mod-th fix a dot, 0 for every fix).
  virtual std::unique_ptr<Craft> new_craft(CraftVehicles vehicle, bool trail, int stack,
                                           int mod) = 0;
  virtual std::unique_ptr<KmlOverlay> new_kml_overlay() = 0;
  // Zooms to the largest level that shows the whole box, centred on it.
  virtual void show_box(const BBox& /*box*/) {}
};

class NullMapView : public MapView {
 public:
  void set_warning_text(std::string_view) override {}
  void set_wp_label_markup(std::string_view) override {}
  void set_dist_label_markup(std::string_view) override {}
  void centre_on(double, double) override {}
  geo::Position get_centre() const override { return {}; }
  int get_zoom() const override { return 0; }
  void set_zoom(int) override {}
  BBox get_bbox() const override { return {}; }
  std::unique_ptr<Craft> new_craft(CraftVehicles, bool, int, int) override {
    return std::make_unique<NullCraft>();
  }
  std::unique_ptr<KmlOverlay> new_kml_overlay() override {
    return std::make_unique<NullKmlOverlay>();
  }
};
