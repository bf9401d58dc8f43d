// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/geo.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double R2D = 180.0 / std::numbers::pi;

struct Vec {
  double x, y, z;
};
Vec unit(double lat, double lon) {
  lat /= R2D;
  lon /= R2D;
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(Vec a) { return std::sqrt(dot(a, a)); }

// Course and distance from vector geometry, independent of the haversine and bearing
// formulas under test: the angle between the two position vectors, and the direction of
// the second point in the first point's east/north plane.
geo::CourseDistance reference(double lat1, double lon1, double lat2, double lon2) {
  const Vec p = unit(lat1, lon1), q = unit(lat2, lon2);
  const double angle = std::atan2(norm(cross(p, q)), dot(p, q));
  const Vec east = {-std::sin(lon1 / R2D), std::cos(lon1 / R2D), 0.0};
  const Vec north = cross(p, east);
  double c = std::atan2(dot(q, east), dot(q, north)) * R2D;
  if (c < 0) c += 360.0;
  return {angle * 60.0 * R2D, c};
}

double course_diff(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

// Inverse of the rhumb line, in the Mercator form: course and distance between two
// points along a line of constant course (for points less than 180 degrees apart).
geo::CourseDistance rhumb_reference(double lat1, double lon1, double lat2, double lon2) {
  const double p1 = lat1 / R2D, p2 = lat2 / R2D;
  double dl = (lon2 - lon1) / R2D;
  if (dl > std::numbers::pi) dl -= 2 * std::numbers::pi;
  if (dl < -std::numbers::pi) dl += 2 * std::numbers::pi;
  const double dpsi =
      std::log(std::tan(std::numbers::pi / 4 + p2 / 2) / std::tan(std::numbers::pi / 4 + p1 / 2));
  const double q = std::fabs(p2 - p1) > 1e-12 ? (p2 - p1) / dpsi : std::cos(p1);
  const double d = std::hypot(p2 - p1, q * dl);
  double c = std::atan2(dl, dpsi) * R2D;
  if (c < 0) c += 360.0;
  return {d * 60.0 * R2D, c};
}

}  // namespace

TEST(GeoCsedist, KnownPairs) {
  struct Case {
    double lat1, lon1, lat2, lon2, dist, cse;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 60.0, 90.0},
      {0, 1, 0, 0, 60.0, 270.0},
      {50, 0, 51, 0, 60.0, 0.0},
      {51, 0, 50, 0, 60.0, 180.0},
      {10, 20, 10, 20, 0.0, 0.0},
      {0, 179.5, 0, -179.5, 60.0, 90.0},  // across the date line
      {0, 0, 90, 0, 5400.0, 0.0},
      {0, 0, 0, 180, 10800.0, 90.0},  // antipodes on the equator: due east first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2);
    const auto r = geo::csedist(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(r.distance, c.dist, 0.05);
    EXPECT_NEAR(r.course, c.cse, 1e-9);
  }
}

TEST(GeoCsedist, AgreesWithVectorGeometry) {
  const std::array<std::array<double, 4>, 10> pairs{{
      {51.4775, -0.4614, 40.6398, -73.7789},
      {-33.9465, 151.1731, 1.3592, 103.9894},
      {64.1355, -21.8954, -54.8433, -68.2958},
      {35.5523, 139.7800, 37.6213, -122.3790},
      {-0.5, 179.9, 0.5, -179.9},
      {89.0, 10.0, 89.0, -170.0},
      {-45.0, 0.0, 45.0, 90.0},
      {12.3456, 65.4321, 12.3457, 65.4322},
      {0.0, 0.0, -0.001, 0.0},
      {70.0, -140.0, -70.0, 40.5},
  }};
  for (const auto& p : pairs) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " -> " << p[2] << "," << p[3]);
    const auto r = geo::csedist(p[0], p[1], p[2], p[3]);
    const auto ref = reference(p[0], p[1], p[2], p[3]);
    EXPECT_NEAR(r.distance, ref.distance, 1e-6 * std::max(1.0, ref.distance));
    EXPECT_LT(course_diff(r.course, ref.course), 1e-6);
    EXPECT_GE(r.course, 0.0);
    EXPECT_LT(r.course, 360.0);
  }
}

TEST(GeoCsedist, NearAntipodalAndDegeneratePointsStayFinite) {
  for (double lat : {87.5, 82.0, 45.0, 0.3}) {
    SCOPED_TRACE(lat);
    const auto r = geo::csedist(-lat, 0.0, lat, 180.0);
    ASSERT_TRUE(std::isfinite(r.distance));
    EXPECT_NEAR(r.distance, 10800.0, 1e-3);  // haversine loses digits at the antipode
    EXPECT_TRUE(std::isfinite(r.course));
  }
  // A course a hair west of north must come out as 0-ish, never as 360.
  const auto r = geo::csedist(0.0, 0.0, 1.0, -1e-14);
  EXPECT_GE(r.course, 0.0);
  EXPECT_LT(r.course, 360.0);
}

TEST(GeoCsedist, OutputsMayBeOmitted) {
  double d = -1, c = -1;
  geo::csedist(0, 0, 0, 1, &d, nullptr);
  EXPECT_NEAR(d, 60.0, 0.05);
  geo::csedist(0, 1, 0, 0, nullptr, &c);
  EXPECT_NEAR(c, 270.0, 1e-9);
  geo::csedist(0, 1, 0, 0, nullptr, nullptr);
}

TEST(GeoPosit, EdgeCases) {
  auto p = geo::posit(0, 179.5, 90, 60);
  EXPECT_NEAR(p.lat, 0.0, 1e-9);
  EXPECT_NEAR(p.lon, -179.5, 1e-6);
  p = geo::posit(0, -179.5, 270, 60);
  EXPECT_NEAR(p.lon, 179.5, 1e-6);
  p = geo::posit(12.5, 33.25, 123, 0);
  EXPECT_DOUBLE_EQ(p.lat, 12.5);
  EXPECT_NEAR(p.lon, 33.25, 1e-12);
  for (bool rhumb : {false, true}) {
    p = geo::posit(10, 180, 45, 0, rhumb);
    EXPECT_DOUBLE_EQ(p.lon, -180.0) << "rhumb " << rhumb;
  }
  // Due east on a rhumb line the scale is cos(lat1): two degrees at 60 north.
  p = geo::posit(60, 0, 90, 60, true);
  EXPECT_NEAR(p.lat, 60.0, 1e-12);
  EXPECT_NEAR(p.lon, 2.0, 1e-9);
  // A hair west of -180 must not round up to +180.
  for (bool rhumb : {false, true}) {
    p = geo::posit(0, -180, 270, 1e-12, rhumb);
    EXPECT_GE(p.lon, -180.0);
    EXPECT_LT(p.lon, 180.0);
  }
  // Far west of the date line wraps as well.
  p = geo::posit(0, -170, 270, 60 * 400, true);
  EXPECT_NEAR(p.lon, -170.0 - 400.0 + 720.0, 1e-6);

  double lat = 0, lon = 0;
  geo::posit(50, 0, 0, 60, &lat, &lon);
  EXPECT_NEAR(lat, 51.0, 1e-9);
  EXPECT_NEAR(lon, 0.0, 1e-9);
  geo::posit(50, 0, 0, 60, nullptr, nullptr);
}

TEST(GeoPosit, ReachingAPoleStaysFinite) {
  // Rounding puts the sine of the new latitude just past 1 for these legs.
  for (double lat : {87.5, 85.75, 82.0, 74.75}) {
    SCOPED_TRACE(lat);
    auto p = geo::posit(lat, 10.0, 0.0, (90.0 - lat) * 60.0);
    ASSERT_TRUE(std::isfinite(p.lat));
    EXPECT_NEAR(p.lat, 90.0, 1e-6);
    p = geo::posit(-lat, 10.0, 180.0, (90.0 - lat) * 60.0);
    ASSERT_TRUE(std::isfinite(p.lat));
    EXPECT_NEAR(p.lat, -90.0, 1e-6);
    EXPECT_TRUE(std::isfinite(p.lon));
  }
}

TEST(GeoPosit, GreatCircleRoundTrip) {
  for (double lat : {-75.0, -33.3, 0.0, 12.5, 51.5, 80.0})
    for (double lon : {-179.9, -90.0, 0.0, 45.5, 179.9})
      for (double cse : {0.0, 33.0, 90.0, 135.0, 200.0, 270.0, 359.0})
        for (double dist : {0.5, 60.0, 1234.5, 5000.0}) {
          SCOPED_TRACE(testing::Message() << lat << "," << lon << " cse " << cse << " d " << dist);
          const auto p = geo::posit(lat, lon, cse, dist);
          ASSERT_GE(p.lon, -180.0);
          ASSERT_LT(p.lon, 180.0);
          const auto back = geo::csedist(lat, lon, p.lat, p.lon);
          EXPECT_NEAR(back.distance, dist, 1e-6 * std::max(1.0, dist));
          EXPECT_LT(course_diff(back.course, cse), 1e-5);
        }
}

TEST(GeoPosit, RhumbLineRoundTrip) {
  for (double lat : {-60.0, -10.0, 0.0, 25.0, 55.0})
    for (double lon : {-179.0, 0.0, 120.0})
      for (double cse : {0.0, 30.0, 90.0, 150.0, 180.0, 225.0, 270.0, 315.0})
        for (double dist : {1.0, 60.0, 600.0}) {
          SCOPED_TRACE(testing::Message() << lat << "," << lon << " cse " << cse << " d " << dist);
          const auto p = geo::posit(lat, lon, cse, dist, true);
          ASSERT_GE(p.lon, -180.0);
          ASSERT_LT(p.lon, 180.0);
          const auto back = rhumb_reference(lat, lon, p.lat, p.lon);
          EXPECT_NEAR(back.distance, dist, 1e-6 * std::max(1.0, dist));
          EXPECT_LT(course_diff(back.course, cse), 1e-5);
          // A rhumb line keeps its course: two half legs end where the whole one does.
          const auto half = geo::posit(lat, lon, cse, dist / 2, true);
          const auto twice = geo::posit(half.lat, half.lon, cse, dist / 2, true);
          EXPECT_NEAR(twice.lat, p.lat, 1e-9);
          EXPECT_LT(course_diff(twice.lon, p.lon), 1e-7);
        }
}
