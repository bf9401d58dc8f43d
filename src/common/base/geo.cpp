// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/geo.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geo {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double LN_1E9 = -20.72326583694641;  // ln(1e-9), for a rhumb ratio that is not positive

// Wraps a longitude in radians into [-pi, pi), west of -180 degrees included.
double wrap_lon(double lon) {
  double r = std::fmod(lon + std::numbers::pi, TWO_PI);
  if (r < 0.0) r += TWO_PI;
  // A tiny negative remainder plus 2*pi can round up to 2*pi itself.
  if (r >= TWO_PI) r -= TWO_PI;
  return r - std::numbers::pi;
}

}  // namespace

CourseDistance csedist(double lat1, double lon1, double lat2, double lon2) {
  lat1 *= DEG2RAD;
  lon1 *= DEG2RAD;
  lat2 *= DEG2RAD;
  lon2 *= DEG2RAD;

  const double sdlat = std::sin((lat1 - lat2) / 2.0);
  const double sdlon = std::sin((lon2 - lon1) / 2.0);
  double a = sdlat * sdlat + std::cos(lat1) * std::cos(lat2) * sdlon * sdlon;
  // Rounding can push a just past 1 for near-antipodal points, and asin would give NaN.
  a = std::clamp(a, 0.0, 1.0);

  CourseDistance r;
  r.distance = 2.0 * std::asin(std::sqrt(a)) * NM_PER_RAD;

  const double dlon = lon2 - lon1;
  double c = std::atan2(
      std::sin(dlon) * std::cos(lat2),
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon));
  c = std::fmod(c, TWO_PI) / DEG2RAD;
  if (c < 0.0) c += 360.0;
  // A course a hair below zero would otherwise come out as 360.
  if (c >= 360.0) c -= 360.0;
  r.course = c;
  return r;
}

void csedist(double lat1, double lon1, double lat2, double lon2, double* distance, double* course) {
  const auto r = csedist(lat1, lon1, lat2, lon2);
  if (distance) *distance = r.distance;
  if (course) *course = r.course;
}

Position posit(double lat, double lon, double course, double distance, bool rhumb) {
  const double lat1 = lat * DEG2RAD;
  const double lon1 = lon * DEG2RAD;
  const double tc = course * DEG2RAD;
  const double d = distance * RAD_PER_NM;
  double lat2, lon2;

  if (!rhumb) {
    const double s = std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(tc);
    lat2 = std::asin(std::clamp(s, -1.0, 1.0));
    lon2 = lon1 + std::atan2(std::sin(tc) * std::sin(d) * std::cos(lat1),
                             std::cos(d) - std::sin(lat1) * std::sin(lat2));
  } else {
    lat2 = lat1 + d * std::cos(tc);
    const double ratio = std::tan(lat2 / 2.0 + std::numbers::pi / 4.0) /
                         std::tan(lat1 / 2.0 + std::numbers::pi / 4.0);
    const double dpsi = ratio > 0.0 ? std::log(ratio) : LN_1E9;
    // East-west courses have no stretch in latitude to divide by.
    const double q =
        (dpsi == 0.0 || std::fabs(lat2 - lat1) < 1e-6) ? std::cos(lat1) : (lat2 - lat1) / dpsi;
    lon2 = lon1 + d * std::sin(tc) / q;
  }

  return Position{lat2 / DEG2RAD, wrap_lon(lon2) / DEG2RAD};
}

void posit(double lat, double lon, double course, double distance, double* lat_out, double* lon_out,
           bool rhumb) {
  const auto p = posit(lat, lon, course, distance, rhumb);
  if (lat_out) *lat_out = p.lat;
  if (lon_out) *lon_out = p.lon;
}

}  // namespace geo
