// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/shape_dialog.hpp"

#include <cmath>

#include "base/geo.hpp"

// Carries one bearing round the centre and asks geo::posit for the point at each stop, wrapping it
// into 0 to 360: n = 4, direction -1, start 0 gives bearings 0, 270, 180, 90, 0.
std::vector<ShapeDialog::ShapePoint> ShapeDialog::mkshape(int n, int direction, double lat,
                                                          double lon, double radius, double start) {
  std::vector<ShapePoint> pts;
  // A step of 360 / 0 degrees has no shape to give.
  if (n < 1) return pts;
  const double step = 360.0 / n * direction;
  double b = start;
  for (int i = 0; i <= n; ++i) {
    const geo::Position p = geo::posit(lat, lon, b, radius / geo::METRES_PER_NM);
    pts.push_back({p.lat, p.lon, b, i});
    b = std::fmod(b + step, 360.0);
    if (b < 0) b += 360.0;
  }
  return pts;
}
