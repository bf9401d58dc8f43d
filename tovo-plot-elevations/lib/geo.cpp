// SPDX-License-Identifier: GPL-3.0-or-later
#include "geo.hpp"

#include <cmath>

namespace geo {

CourseDistance csedist(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRad = 0.017453292519943295;
  constexpr double kDeg = 57.29577951308232;
  constexpr double kNmPerRadian = 3437.746770784939;
  lat1 *= kRad;
  lon1 *= kRad;
  lat2 *= kRad;
  lon2 *= kRad;
  // Haversine form, which stays accurate for very close points. One degree of latitude gives about
  // 60 nautical miles.
  double sdlat = std::sin((lat1 - lat2) / 2);
  double sdlon = std::sin((lon2 - lon1) / 2);
  double d =
      2 * std::asin(std::sqrt(sdlat * sdlat + std::cos(lat1) * std::cos(lat2) * sdlon * sdlon));
  double c = std::atan2(
      std::sin(lon2 - lon1) * std::cos(lat2),
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(lon2 - lon1));
  c = std::fmod(c, 2 * M_PI) * kDeg;
  // atan2 yields -180 to 180 degrees with east positive, so due west comes out as -90 and is
  // turned into 270.
  if (c < 0) c += 360;
  return {c, d * kNmPerRadian};
}

}  // namespace geo
