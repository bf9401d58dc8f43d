// SPDX-License-Identifier: GPL-3.0-or-later
// map_zoom: the centring and zoom arithmetic of the map, over the geometry of its view.
//
// The map's view answers through ViewGeometry (its zoom range, its centre and the box it
// would show at a zoom level), so the rules are tested with a view made of numbers. The
// last map centre is the one the position label and the move checks compare against.
// Main loop only.
#pragma once

#include "base/geo.hpp"
#include "core/neighbours/map_view.hpp"

namespace map_zoom {

class ViewGeometry {
 public:
  virtual ~ViewGeometry() = default;
  virtual int min_zoom() const = 0;
  virtual int max_zoom() const = 0;
  virtual int zoom() const = 0;
  virtual void set_zoom(int zoom) = 0;
  virtual void centre_on(double lat, double lon) = 0;
  // The box the view would show, at its size and centre, at `zoom`.
  virtual MapView::BBox visible_box(int zoom) const = 0;
};

// The last map centre := (lat, lon), and the view is centred there.
void centre_on(ViewGeometry& view, geo::Position& last_centre, double lat, double lon);

// From the maximum zoom down, the first level whose visible box strictly contains `box`;
// the minimum when none does. A null box is refused (0, with the argument warning).
int guess_appropriate_zoom(const ViewGeometry& view, const MapView::BBox* box);

// A zoom within the view's range is accepted (true); one above or below it sets the view to
// the maximum or the minimum and is refused (false). The caller then shows the view's zoom
// in the zoom spin button.
bool check_zoom_sanity(ViewGeometry& view, double zoom);

}  // namespace map_zoom
