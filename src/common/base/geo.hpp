// SPDX-License-Identifier: GPL-3.0-or-later
// Great-circle navigation on a spherical earth: the course and distance between two
// points, and the point reached along a course for a distance (great circle or rhumb
// line). Latitudes and longitudes are decimal degrees (north and east positive),
// courses degrees clockwise from true north, distances nautical miles (one minute of
// arc; multiply by 1852 for metres). Pure functions, safe from any thread.
#pragma once

namespace geo {

inline constexpr double DEG2RAD = 0.017453292519943295;      // pi / 180
inline constexpr double NM_PER_RAD = 3437.7467707849396;     // 180 * 60 / pi
inline constexpr double RAD_PER_NM = 0.0002908882086657216;  // pi / 10800
inline constexpr double METRES_PER_NM = 1852.0;

struct CourseDistance {
  double distance = 0.0;  // nautical miles
  double course = 0.0;    // initial course, 0 <= course < 360
};

struct Position {
  double lat = 0.0;
  double lon = 0.0;  // -180 <= lon < 180
};

// Haversine distance and initial course from point 1 to point 2. Identical points give
// distance 0 and course 0.
CourseDistance csedist(double lat1, double lon1, double lat2, double lon2);
// The same, written to whichever outputs are given.
void csedist(double lat1, double lon1, double lat2, double lon2, double* distance, double* course);

// The point at `course` and `distance` from (lat, lon): along the great circle, or
// along the rhumb line (constant course) when `rhumb` is true. The longitude is wrapped
// into [-180, 180); the latitude is left as computed (a rhumb line over a pole is not
// handled).
Position posit(double lat, double lon, double course, double distance, bool rhumb = false);
// The same, written to whichever outputs are given.
void posit(double lat, double lon, double course, double distance, double* lat_out, double* lon_out,
           bool rhumb = false);

}  // namespace geo
