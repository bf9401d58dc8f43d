// SPDX-License-Identifier: GPL-3.0-or-later
// MapKmlOverlay: one KML or KMZ file drawn on the map.
//
// The file is read by kml:: (core/overlays/); its polygons and line strings become path
// layers, its points text labels in a marker layer of the overlay's own. Each layer is put
// at the bottom of the view's layers when it is added, so an overlay lies below every other
// map layer and a later one below an earlier one. The overlay keeps a reference on the view
// and on its layers, and takes its paths off the view when it goes (its empty labels' layer
// stays there). Main loop only.
#pragma once

#include <champlain/champlain.h>

#include <string>
#include <vector>

#include "core/neighbours/kml_overlay.hpp"
#include "core/overlays/kml_reader.hpp"

class MapKmlOverlay : public KmlOverlay {
 public:
  explicit MapKmlOverlay(ChamplainView* view);
  ~MapKmlOverlay() override;
  MapKmlOverlay(const MapKmlOverlay&) = delete;
  MapKmlOverlay& operator=(const MapKmlOverlay&) = delete;

  // Shows the file instead of what was shown; false (showing nothing) when it did not load.
  bool load_overlay(std::string_view file) override;
  void remove_overlay() override;
  std::string get_filename() const override { return filename_; }
  // The document's name.
  const std::string& get_name() const { return name_; }

  // The layers, for the tests: the labels' layer and the path layers in the order added.
  ChamplainMarkerLayer* marker_layer() const { return marker_layer_; }
  const std::vector<ChamplainPathLayer*>& path_layers() const { return path_layers_; }

 private:
  void draw(const kml::OverlayItem& item);
  void at_bottom(ChamplainLayer* layer);

  ChamplainView* view_;
  ChamplainMarkerLayer* marker_layer_;
  std::vector<ChamplainPathLayer*> path_layers_;
  std::string filename_;
  std::string name_;
};
