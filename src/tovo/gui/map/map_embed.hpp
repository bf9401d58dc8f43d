// SPDX-License-Identifier: GPL-3.0-or-later
// MapEmbed: the main window's map, a map-library view inside its GTK embedding widget.
//
// It is the core's MapView and the view geometry the centring and zoom rules work on
// (map_zoom::). The layers of the mission editor, the craft and the overlays are added to
// view() by their owners; this object holds only the embed and its view. Main loop only.
#pragma once

#include <champlain-gtk/champlain-gtk.h>
#include <gtkmm.h>

#include <optional>
#include <string>

#include "core/app/map_zoom.hpp"
#include "core/neighbours/map_view.hpp"
#include "gui/map/mission_home_layer.hpp"

class MapEmbed : public MapView, public map_zoom::ViewGeometry {
 public:
  MapEmbed();
  ~MapEmbed() override;
  MapEmbed(const MapEmbed&) = delete;
  MapEmbed& operator=(const MapEmbed&) = delete;

  // The embedding widget the window packs.
  Gtk::Widget& widget() { return *widget_; }
  GtkChamplainEmbed* embed() { return embed_; }
  ChamplainView* view() { return view_; }

  // Shows the registered source `id` (a cached source of the default factory), the view's
  // zoom range following it. False when the factory knows no such source.
  bool set_source(const std::string& id);
  // The identifier of the source shown, empty before the first.
  std::string source_id() const;
  // The mission home's marker layer, made on first use (the ground-station icon lives in it).
  gui::MissionHomeLayer& mission_home_layer();

  // The texts over the map: the warning text ("Sans 36", opaque red) at the top left, the
  // waypoint text at the top right and the distance text at the bottom right. Until then
  // the texts go nowhere. (No scale: the map library's scale redraws from an idle call
  // that outlives it.)
  void decorate();
  // Both waypoint texts' font, and their colour when given ("#rrggbbaa" or a name; one
  // the map library cannot read leaves the colour).
  void set_wp_text_style(const std::string& font, const std::optional<std::string>& colour);
  // The texts, null before decorate(); read back by the tests.
  ClutterText* warning_text() const { return warn_; }
  ClutterText* wp_text() const { return wp_; }
  ClutterText* dist_text() const { return dist_; }

  // MapView
  void set_warning_text(std::string_view text) override;
  void set_wp_label_markup(std::string_view markup) override;
  void set_dist_label_markup(std::string_view markup) override;
  void centre_on(double lat, double lon) override;
  geo::Position get_centre() const override;
  int get_zoom() const override;
  void set_zoom(int zoom) override;
  BBox get_bbox() const override;
  std::unique_ptr<Craft> new_craft(CraftVehicles vehicle, bool trail, int stack, int mod) override;
  std::unique_ptr<KmlOverlay> new_kml_overlay() override;

  // map_zoom::ViewGeometry
  int min_zoom() const override;
  int max_zoom() const override;
  int zoom() const override { return get_zoom(); }
  geo::Position centre() const override { return get_centre(); }
  BBox visible_box(int zoom) const override;

 private:
  GtkChamplainEmbed* embed_ = nullptr;  // one reference of ours
  ChamplainView* view_ = nullptr;       // the embed's
  Gtk::Widget* widget_ = nullptr;       // the embed's wrapper
  std::unique_ptr<gui::MissionHomeLayer> home_layer_;
  // The decorations, children of the view.
  ClutterText* warn_ = nullptr;
  ClutterText* wp_ = nullptr;
  ClutterText* dist_ = nullptr;
};
