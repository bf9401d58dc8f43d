// SPDX-License-Identifier: GPL-3.0-or-later
// map_zoom: the centring and zoom arithmetic of the map, over the geometry of its view.
//
// The map's view answers through ViewGeometry (its zoom range, its centre and the box it
// would show at a zoom level), so the rules are tested with a view made of numbers. The
// last map centre is the one the position label and the move checks compare against.
// Main loop only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/geo.hpp"
#include "core/neighbours/map_view.hpp"
#include "telemetry/telem_records.hpp"

namespace map_zoom {

class ViewGeometry {
 public:
  virtual ~ViewGeometry() = default;
  virtual int min_zoom() const = 0;
  virtual int max_zoom() const = 0;
  virtual int zoom() const = 0;
  virtual void set_zoom(int zoom) = 0;
  virtual void centre_on(double lat, double lon) = 0;
  virtual geo::Position centre() const = 0;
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

// A change between two coordinates (degrees) that shows on the map at `zoom`: more than
// 2^(20 - zoom) x 2.5e-6 degrees.
bool delta_diff(int zoom, double a, double b);

// Whether the view's centre moved noticeably from the last map centre (longitude, then
// latitude); the current centre becomes the last one either way.
bool map_moved(const ViewGeometry& view, geo::Position& last_centre);

// Keeps a point on the map without jumping: nothing when it is already visible; when it is
// further from the centre than the smaller side of the map, the view is centred on it,
// otherwise on the midpoint between it and the centre. The centre chosen, if any.
std::optional<geo::Position> try_centre_on(ViewGeometry& view, const MapSize& size, double lat,
                                           double lon);
// The same over the core's map view, the map's size taken from what it shows now.
std::optional<geo::Position> try_centre_on(MapView& view, double lat, double lon);

// The visible map in metres: its width along the centre latitude, its height along the
// centre longitude.
MapSize map_size(const MapView::BBox& box, const geo::Position& centre);

enum class RecentreKey { Left, Right, Up, Down };
// Moves the centre one eighth of the way towards the edge the key points at.
void key_recentre(ViewGeometry& view, RecentreKey key);

// The waypoint texts' font and colour from the setting "font/colour". A setting without "/"
// is a font alone and leaves the colour as it is. With a window height, a font size above
// 15 % of it (to the nearest multiple of 8) is brought down to that.
struct WpTextStyle {
  std::string font;
  std::optional<std::string> colour;
};
WpTextStyle wp_text_style(std::string_view setting, std::optional<int> window_height);
// 15 % of the height, rounded to the nearest multiple of 8 (halves up).
int wp_text_cap(int window_height);

}  // namespace map_zoom
