// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/map_zoom.hpp"

#include <pango/pango-font.h>

#include <cmath>
#include <memory>

#include "base/check.hpp"

namespace map_zoom {

// Stores the requested point, not one read back from the view, so a later map_moved() with the
// same last_centre compares against what was asked for.
void centre_on(ViewGeometry& view, geo::Position& last_centre, double lat, double lon) {
  last_centre.lat = lat;
  last_centre.lon = lon;
  view.centre_on(lat, lon);
}

int guess_appropriate_zoom(const ViewGeometry& view, const MapView::BBox* bb) {
  // The warning names the box as the map's callers have always seen it.
  TOVO_RETURN_VAL_IF_FAIL(bb != NULL, 0);
  const MapView::BBox* box = bb;
  // Going from the closest level outwards makes the first hit the tightest zoom that still holds
  // the box.
  for (int z = view.max_zoom(); z >= view.min_zoom(); --z) {
    const auto v = view.visible_box(z);
    if (v.bottom < box->bottom && v.top > box->top && v.left < box->left && v.right > box->right)
      return z;
  }
  return view.min_zoom();
}

bool check_zoom_sanity(ViewGeometry& view, double zoom) {
  // The zoom may be fractional: with a maximum of 18, 18.5 is refused and the view set to 18. An
  // accepted zoom leaves the view untouched.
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

bool delta_diff(int zoom, double a, double b) {
  // The threshold is 2.5e-6 degrees at zoom 20 and doubles with each level out: at zoom 10 it is
  // 1024 x 2.5e-6 = 0.00256 degrees.
  return std::fabs(a - b) > std::ldexp(2.5e-6, 20 - zoom);
}

bool map_moved(const ViewGeometry& view, geo::Position& last_centre) {
  const auto c = view.centre();
  const int z = view.zoom();
  const bool moved = delta_diff(z, c.lon, last_centre.lon) || delta_diff(z, c.lat, last_centre.lat);
  // Stored after the comparison and even when the step was too small to count, so successive small
  // steps are not added up.
  last_centre = c;
  return moved;
}

namespace {

std::optional<geo::Position> centre_choice(const MapView::BBox& box, const geo::Position& c,
                                           const MapSize& size, double lat, double lon) {
  // A point exactly on an edge counts as outside, and an empty result means the view is not moved.
  if (lat > box.bottom && lat < box.top && lon > box.left && lon < box.right) return std::nullopt;
  // csedist() gives nautical miles; 1852 turns them into metres, the unit of MapSize. On a 400 x
  // 300 m map, a point 250 m from the centre gives the midpoint, one 350 m away becomes the centre
  // itself.
  const double dist = geo::csedist(lat, lon, c.lat, c.lon).distance * 1852.0;
  if (dist <= std::min(size.width, size.height))
    return geo::Position{(lat + c.lat) / 2.0, (lon + c.lon) / 2.0};
  return geo::Position{lat, lon};
}

}  // namespace

std::optional<geo::Position> try_centre_on(ViewGeometry& view, const MapSize& size, double lat,
                                           double lon) {
  const auto to = centre_choice(view.visible_box(view.zoom()), view.centre(), size, lat, lon);
  if (to) view.centre_on(to->lat, to->lon);
  return to;
}

std::optional<geo::Position> try_centre_on(MapView& view, double lat, double lon) {
  const auto box = view.get_bbox();
  const auto c = view.get_centre();
  const auto to = centre_choice(box, c, map_size(box, c), lat, lon);
  if (to) view.centre_on(to->lat, to->lon);
  return to;
}

MapSize map_size(const MapView::BBox& box, const geo::Position& centre) {
  MapSize s;
  s.width = 1852.0 * geo::csedist(centre.lat, box.left, centre.lat, box.right).distance;
  s.height = 1852.0 * geo::csedist(box.top, centre.lon, box.bottom, centre.lon).distance;
  return s;
}

void key_recentre(ViewGeometry& view, RecentreKey key) {
  const auto box = view.visible_box(view.zoom());
  auto c = view.centre();
  switch (key) {
    // Weights of 7 and 1 give the eighth: a centre at 8 with the right edge at 16 moves to (56 +
    // 16) / 8 = 9.
    case RecentreKey::Right: c.lon = (7.0 * c.lon + box.right) / 8.0; break;
    case RecentreKey::Down: c.lat = (7.0 * c.lat + box.bottom) / 8.0; break;
    case RecentreKey::Up: c.lat = (7.0 * c.lat + box.top) / 8.0; break;
    case RecentreKey::Left: c.lon = (7.0 * c.lon + box.left) / 8.0; break;
  }
  view.centre_on(c.lat, c.lon);
}

int wp_text_cap(int window_height) {
  // A height of 600 gives 11.25, rounded to 11, so the cap is 88.
  return static_cast<int>(std::floor(window_height * 0.15 / 8.0 + 0.5)) * 8;
}

namespace {
struct FontFree {
  void operator()(PangoFontDescription* d) const noexcept { pango_font_description_free(d); }
};
struct CharsFree {
  void operator()(char* s) const noexcept { g_free(s); }
};
}  // namespace

WpTextStyle wp_text_style(std::string_view setting, std::optional<int> window_height) {
  WpTextStyle style;
  // The first slash splits the setting. A trailing one, as in "Sans 12/", gives an empty colour,
  // which differs from an unset one.
  const auto slash = setting.find('/');
  style.font = std::string(setting.substr(0, slash));
  if (slash != std::string_view::npos) style.colour = std::string(setting.substr(slash + 1));
  if (!window_height || *window_height <= 0) return style;
  // The size is the description's, so a family of several words is not read as a size.
  std::unique_ptr<PangoFontDescription, FontFree> desc(
      pango_font_description_from_string(style.font.c_str()));
  const int cap = wp_text_cap(*window_height);
  // Absolute sizes are in device units and cannot be compared with a cap in points, so they stay
  // as written. Returning here also keeps the user's own font text instead of Pango's rewriting of
  // it.
  if (pango_font_description_get_size_is_absolute(desc.get()) ||
      pango_font_description_get_size(desc.get()) <= cap * PANGO_SCALE)
    return style;
  pango_font_description_set_size(desc.get(), cap * PANGO_SCALE);
  std::unique_ptr<char, CharsFree> text(pango_font_description_to_string(desc.get()));
  // The font takes a copy, because the text Pango allocated is freed on return.
  style.font = text.get();
  return style;
}

}  // namespace map_zoom
