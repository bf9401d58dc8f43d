// SPDX-License-Identifier: GPL-3.0-or-later
// Great-circle course and distance between two positions.
#pragma once

namespace geo {

struct CourseDistance {
  double course = 0;    // degrees, 0 to 360
  double distance = 0;  // nautical miles
};

CourseDistance csedist(double lat1, double lon1, double lat2, double lon2);

// Metres in a nautical mile.
constexpr double kMetresPerNm = 1852.0;

}  // namespace geo
