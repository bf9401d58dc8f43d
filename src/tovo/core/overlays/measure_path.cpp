// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/overlays/measure_path.hpp"

#include <cstdio>

namespace measure_path {

// Sums geo::csedist over neighbouring pairs and words the total in metres and nautical miles; the
// index starts at 1 and looks back, so an empty path never computes size() - 1, which would wrap
// around.
double total_nm(std::span<const geo::Position> points) {
  double total = 0.0;
  for (size_t i = 1; i < points.size(); ++i)
    total +=
        geo::csedist(points[i - 1].lat, points[i - 1].lon, points[i].lat, points[i].lon).distance;
  return total;
}

std::string result_text(double total_nm) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Distance %.1fm (%.1fnm)", total_nm * geo::METRES_PER_NM,
                total_nm);
  return buf;
}

}  // namespace measure_path
