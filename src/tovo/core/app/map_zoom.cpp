// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/map_zoom.hpp"

#include "base/check.hpp"

namespace map_zoom {

void centre_on(ViewGeometry& view, geo::Position& last_centre, double lat, double lon) {
  last_centre.lat = lat;
  last_centre.lon = lon;
  view.centre_on(lat, lon);
}

int guess_appropriate_zoom(const ViewGeometry& view, const MapView::BBox* bb) {
  // The warning names the box as the map's callers have always seen it.
  TOVO_RETURN_VAL_IF_FAIL(bb != NULL, 0);
  const MapView::BBox* box = bb;
  for (int z = view.max_zoom(); z >= view.min_zoom(); --z) {
    const auto v = view.visible_box(z);
    if (v.bottom < box->bottom && v.top > box->top && v.left < box->left && v.right > box->right)
      return z;
  }
  return view.min_zoom();
}

bool check_zoom_sanity(ViewGeometry& view, double zoom) {
  if (zoom > view.max_zoom()) {
    view.set_zoom(view.max_zoom());
    return false;
  }
  if (zoom < view.min_zoom()) {
    view.set_zoom(view.min_zoom());
    return false;
  }
  return true;
}

}  // namespace map_zoom
