// SPDX-License-Identifier: GPL-3.0-or-later
// The elevation service's compressed point list.
//
// Positions are rounded to 1e-5 degrees and sent as zig-zagged differences to the previous
// point, packed into characters of a 64-letter alphabet. A point that repeats its
// predecessor still yields one character, so the service answers once per point.
#pragma once

#include <string>
#include <vector>

namespace pe {

struct LatLon {
  double lat = 0;
  double lon = 0;
};

std::string encode_points(const std::vector<LatLon>& points);

}  // namespace pe
