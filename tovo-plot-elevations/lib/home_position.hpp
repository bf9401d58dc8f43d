// SPDX-License-Identifier: GPL-3.0-or-later
// The home position given as text ("51.5 -1.2", "51.5;-1.2", "51.5,-1.2", or with decimal
// commas "51,5;-1,2" and "51,5,-1,2").
#pragma once

#include <string>

namespace pe {

struct HomePosition {
  double lat = 0;
  double lon = 0;
  bool set = false;
};

HomePosition parse_home(const std::string& text);

// Positions on the globe: finite, latitude within +-90, longitude within +-180 degrees. The
// distance sums and the service's point encoding take nothing else.
inline bool latitude_ok(double lat) { return lat >= -90.0 && lat <= 90.0; }
inline bool longitude_ok(double lon) { return lon >= -180.0 && lon <= 180.0; }

}  // namespace pe
