// SPDX-License-Identifier: GPL-3.0-or-later
// The survey row generator over a table of polygons, at many headings and both turn
// sides, and with input that must give no rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "survey/area_calc.hpp"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kMetresPerDegree = 111120.0;

// Distance from `p` to the boundary of the closed polygon.
double distance_to_boundary(const std::vector<Vec>& poly, const Vec& p) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const Vec a = poly[k];
    const Vec b = poly[(k + 1) % poly.size()];
    const Vec ab = AreaCalc::sub(b, a);
    const double len2 = AreaCalc::dot(ab, ab);
    double u = len2 > 0 ? AreaCalc::dot(AreaCalc::sub(p, a), ab) / len2 : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    best = std::min(best, AreaCalc::dist(p, AreaCalc::add(a, AreaCalc::scale(ab, u))));
  }
  return best;
}

std::string describe(const std::vector<RowPoints>& rows) {
  std::string s;
  for (const RowPoints& r : rows) {
    s += "(" + std::to_string(r.start.x) + ", " + std::to_string(r.start.y) + ") -> (" +
         std::to_string(r.end.x) + ", " + std::to_string(r.end.y) + ")\n";
  }
  return s;
}

// Polygons whose rows are known point by point.
struct PolygonCase {
  const char* name;
  std::vector<Vec> vertices;
  double angle;
  std::uint8_t turn;
  double separation;
  double tolerance;
  std::vector<RowPoints> rows;
};

// The 0.01 degree square at the origin: 222.24 m is 0.002 degree of longitude there.
const std::vector<Vec> kSquare{{0, 0}, {0.01, 0}, {0.01, 0.01}, {0, 0.01}};

// Polygons on the equator-centred grid: with latitudes symmetric about 0 and heading
// north, 27780 m is exactly 0.25 degree, so rows fall exactly on x = 0.125 + 0.25 j.
constexpr double kQuarterDegree = 27780.0;
// Rows through a reflex notch vertex (x 0.375), an outward spike (x 0.625) and a kink
// in the top side (x 0.875).
const std::vector<Vec> kTouching{{0, -1},      {0.5, -1}, {0.625, -1.5}, {0.75, -1},
                                 {1, -1},      {1, 1.5},  {0.875, 1},    {0.5, 1},
                                 {0.375, 0.5}, {0.25, 1}, {0, 1}};
// The edge from (0.875, 0) to (0.875, 1.5) lies on the first row's own line.
const std::vector<Vec> kCollinear{{0, -1.5},    {1, -1.5}, {1, 0}, {0.875, 0},
                                  {0.875, 1.5}, {0.5, 1},  {0, 1}};

const PolygonCase kPolygons[] = {
    {"square_turn_right",
     kSquare,
     0,
     1,
     222.24,
     1e-10,
     {{{0.001, 0}, {0.001, 0.01}},
      {{0.003, 0.01}, {0.003, 0}},
      {{0.005, 0}, {0.005, 0.01}},
      {{0.007, 0.01}, {0.007, 0}},
      {{0.009, 0}, {0.009, 0.01}}}},
    {"square_turn_left",
     kSquare,
     0,
     0,
     222.24,
     1e-10,
     {{{0.009, 0}, {0.009, 0.01}},
      {{0.007, 0.01}, {0.007, 0}},
      {{0.005, 0}, {0.005, 0.01}},
      {{0.003, 0.01}, {0.003, 0}},
      {{0.001, 0}, {0.001, 0.01}}}},
    // Heading south: rows are flown southwards first, still stepping to the right (west).
    {"square_heading_south",
     kSquare,
     180,
     1,
     222.24,
     1e-10,
     {{{0.009, 0.01}, {0.009, 0}},
      {{0.007, 0}, {0.007, 0.01}},
      {{0.005, 0.01}, {0.005, 0}},
      {{0.003, 0}, {0.003, 0.01}},
      {{0.001, 0.01}, {0.001, 0}}}},
    // Heading east, 111.12 m is 0.001 degree of latitude anywhere; three separations across
    // the rows give ceil(2.5) = 3 rows, stepping right (south) from the north side.
    {"three_separations_wide",
     {{0, 0}, {0.004, 0}, {0.004, 0.003}, {0, 0.003}},
     90,
     1,
     111.12,
     1e-10,
     {{{0, 0.0025}, {0.004, 0.0025}},
      {{0.004, 0.0015}, {0, 0.0015}},
      {{0, 0.0005}, {0.004, 0.0005}}}},
    {"triangle",
     {{0, 0}, {0.01, 0}, {0.005, 0.01}},
     0,
     1,
     222.24,
     1e-9,
     {{{0.001, 0}, {0.001, 0.002}},
      {{0.003, 0.006}, {0.003, 0}},
      {{0.005, 0}, {0.005, 0.01}},
      {{0.007, 0.006}, {0.007, 0}},
      {{0.009, 0}, {0.009, 0.002}}}},
    {"rows_touching_vertices",
     kTouching,
     0,
     1,
     kQuarterDegree,
     1e-12,
     {{{0.125, -1}, {0.125, 1}},
      {{0.375, 0.5}, {0.375, -1}},
      {{0.625, -1.5}, {0.625, 1}},
      {{0.875, 1}, {0.875, -1}}}},
    {"row_along_an_edge",
     kCollinear,
     0,
     0,
     kQuarterDegree,
     1e-12,
     {{{0.875, -1.5}, {0.875, 1.5}},
      {{0.625, 1.0 + 1.0 / 6.0}, {0.625, -1.5}},
      {{0.375, -1.5}, {0.375, 1}},
      {{0.125, 1}, {0.125, -1.5}}}},
    // Narrower than half a separation: the one row lies beside the polygon and meets no
    // edge, so there is no row at all (rather than one from (0, 0) to (0, 0)).
    {"narrower_than_half_a_separation",
     {{0.2, 0.3}, {0.2005, 0.3}, {0.2005, 0.31}, {0.2, 0.31}},
     0,
     1,
     222.24,
     0,
     {}},
    {"single_vertex", {{0.2, 0.3}}, 0, 1, 222.24, 0, {}},
};

void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

class SurveyPolygons : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(SurveyPolygons, GivesTheExpectedRows) {
  const PolygonCase& c = GetParam();
  std::vector<RowPoints> rows;
  ASSERT_TRUE(AreaCalc::generateRows(c.vertices, c.turn, c.angle, c.separation, rows));
  ASSERT_EQ(rows.size(), c.rows.size()) << describe(rows);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    SCOPED_TRACE("row " + std::to_string(j) + "\n" + describe(rows));
    EXPECT_NEAR(rows[j].start.x, c.rows[j].start.x, c.tolerance);
    EXPECT_NEAR(rows[j].start.y, c.rows[j].start.y, c.tolerance);
    EXPECT_NEAR(rows[j].end.x, c.rows[j].end.x, c.tolerance);
    EXPECT_NEAR(rows[j].end.y, c.rows[j].end.y, c.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SurveyPolygons, ::testing::ValuesIn(kPolygons),
                         [](const ::testing::TestParamInfo<PolygonCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SurveyRows, ExactGridRowsReallyMeetTheVerticesAndTheEdge) {
  // The touching and collinear cases only test what they claim when the rows fall
  // exactly on the vertices and on the edge's line.
  const std::vector<RowPoints> touching = AreaCalc::generateRows(kTouching, 1, 0, kQuarterDegree);
  ASSERT_EQ(touching.size(), 4u);
  for (std::size_t j = 0; j < touching.size(); ++j) {
    EXPECT_EQ(touching[j].start.x, 0.125 + 0.25 * static_cast<double>(j));
    EXPECT_EQ(touching[j].end.x, 0.125 + 0.25 * static_cast<double>(j));
  }
  const std::vector<RowPoints> along = AreaCalc::generateRows(kCollinear, 0, 0, kQuarterDegree);
  ASSERT_FALSE(along.empty());
  EXPECT_EQ(along[0].start.x, 0.875);
  EXPECT_EQ(along[0].end.x, 0.875);
  // The edge on the row's line gives a fraction that is not a number.
  const std::optional<XVec> x =
      AreaCalc::linesCross(along[0].start, along[0].end, Vec{0.875, 0}, Vec{0.875, 1.5});
  ASSERT_TRUE(x.has_value());
  EXPECT_TRUE(std::isnan(x->t));
}

TEST(SurveyRows, WorkedSquareSeparation) {
  const std::vector<RowPoints> rows = AreaCalc::generateRows(kSquare, 1, 0, 222.24);
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t j = 1; j < rows.size(); ++j) {
    EXPECT_NEAR(rows[j].start.x - rows[j - 1].start.x, 0.002, 1e-11);
  }
}

TEST(SurveyRows, ConcaveLIsClippedAtItsFirstAndLastCrossingOnly) {
  // An L of two 0.004-degree arms in a 0.01 square; rows heading 135 (south-east) run
  // along x + y = k and those with k above 0.008 leave the left arm, cross the notch and
  // enter the bottom arm.
  const std::vector<Vec> ell{{0, 0},         {0.01, 0},     {0.01, 0.004},
                             {0.004, 0.004}, {0.004, 0.01}, {0, 0.01}};
  const std::vector<RowPoints> rows = AreaCalc::generateRows(ell, 1, 135, 100);
  ASSERT_GT(rows.size(), 5u);
  int across_notch = 0;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    SCOPED_TRACE("row " + std::to_string(j) + "\n" + describe(rows));
    const RowPoints& r = rows[j];
    const Vec west = j % 2 == 0 ? r.start : r.end;
    const Vec east = j % 2 == 0 ? r.end : r.start;
    const double k = west.x + west.y;
    EXPECT_NEAR(east.x + east.y, k, 1e-12);
    ASSERT_LT(k, 0.014);
    // Both ends on the L's outer sides, which are the square's.
    if (k <= 0.01) {
      EXPECT_NEAR(west.x, 0, 1e-12);
      EXPECT_NEAR(east.y, 0, 1e-12);
    } else {
      EXPECT_NEAR(west.y, 0.01, 1e-12);
      EXPECT_NEAR(east.x, 0.01, 1e-12);
    }
    // Even rows are flown along the heading (south-east), odd rows back.
    EXPECT_LT(west.x, east.x);
    const Vec mid = AreaCalc::scale(AreaCalc::add(r.start, r.end), 0.5);
    if (mid.x > 0.004 && mid.y > 0.004) {
      ++across_notch;
    }
  }
  EXPECT_GT(across_notch, 0);
}

// Rectangles at many headings and both turn sides: every row lies on its offset line,
// ends on the boundary, alternates direction and steps to the chosen side.
struct HeadingCase {
  double angle;
  std::uint8_t turn;
};

void PrintTo(const HeadingCase& c, std::ostream* os) {
  *os << "heading " << c.angle << " turn " << static_cast<int>(c.turn);
}

class SurveyHeadings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(SurveyHeadings, RectangleRowsCoverItRowByRow) {
  const auto [angle, turn] = GetParam();
  const std::vector<Vec> rect{{10, 45}, {10.02, 45}, {10.02, 45.01}, {10, 45.01}};
  const double separation = 150;
  const std::vector<RowPoints> rows = AreaCalc::generateRows(rect, turn, angle, separation);

  const double s = std::sin(angle * kDegToRad);
  const double c = std::cos(angle * kDegToRad);
  const Vec heading{s, c};
  const Vec right{c, -s};
  const Vec step = turn == 1 ? right : AreaCalc::negate(right);
  double folded = angle > 180 ? 360 - angle : angle;
  folded = folded > 90 ? 180 - folded : folded;
  const double e = kMetresPerDegree * std::cos(45.005 * kDegToRad);
  const double b = separation / ((folded / 90) * (kMetresPerDegree - e) + e);
  double p_min = AreaCalc::dot(rect[0], step);
  double p_max = p_min;
  for (const Vec& v : rect) {
    p_min = std::min(p_min, AreaCalc::dot(v, step));
    p_max = std::max(p_max, AreaCalc::dot(v, step));
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::ceil((p_max - p_min - 0.5 * b) / b)))
      << describe(rows);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    SCOPED_TRACE("row " + std::to_string(j) + "\n" + describe(rows));
    const RowPoints& r = rows[j];
    const double offset = (static_cast<double>(j) + 0.5) * b;
    EXPECT_NEAR(AreaCalc::dot(r.start, step) - p_min, offset, 1e-9);
    EXPECT_NEAR(AreaCalc::dot(r.end, step) - p_min, offset, 1e-9);
    EXPECT_LT(distance_to_boundary(rect, r.start), 1e-9);
    EXPECT_LT(distance_to_boundary(rect, r.end), 1e-9);
    const double along = AreaCalc::dot(AreaCalc::sub(r.end, r.start), heading);
    if (j % 2 == 0) {
      EXPECT_GT(along, 0);
    } else {
      EXPECT_LT(along, 0);
    }
    if (j > 0) {
      const double sideways = AreaCalc::dot(AreaCalc::sub(r.start, rows[j - 1].start), right);
      EXPECT_EQ(sideways > 0, turn == 1) << sideways;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rectangle, SurveyHeadings,
                         ::testing::Values(HeadingCase{0, 1}, HeadingCase{0, 0}, HeadingCase{30, 1},
                                           HeadingCase{30, 0}, HeadingCase{45, 1},
                                           HeadingCase{90, 1}, HeadingCase{90, 0},
                                           HeadingCase{135, 1}, HeadingCase{135, 0},
                                           HeadingCase{180, 1}, HeadingCase{200, 0},
                                           HeadingCase{270, 1}, HeadingCase{270, 0},
                                           HeadingCase{315, 1}, HeadingCase{359, 0}),
                         [](const ::testing::TestParamInfo<HeadingCase>& info) {
                           return "heading_" + std::to_string(static_cast<int>(info.param.angle)) +
                                  (info.param.turn == 1 ? "_right" : "_left");
                         });

// The spacing of the rows across their heading, in degrees.
double row_spacing(const std::vector<Vec>& poly, double angle, double separation) {
  const std::vector<RowPoints> rows = AreaCalc::generateRows(poly, 1, angle, separation);
  EXPECT_GE(rows.size(), 2u);
  if (rows.size() < 2) {
    return NAN;
  }
  const Vec right{std::cos(angle * kDegToRad), -std::sin(angle * kDegToRad)};
  return std::fabs(AreaCalc::dot(AreaCalc::sub(rows[1].start, rows[0].start), right));
}

std::vector<Vec> square_at(double lon, double lat) {
  return {{lon, lat}, {lon + 0.01, lat}, {lon + 0.01, lat + 0.01}, {lon, lat + 0.01}};
}

TEST(SurveyRows, SeparationScaleFoldsTheHeading) {
  const double sep = 100;
  const std::vector<Vec> north = square_at(0, 60);
  // Rows heading east or west are a degree of latitude apart per 111120 m at any latitude.
  EXPECT_NEAR(row_spacing(north, 90, sep), sep / kMetresPerDegree, 1e-12);
  EXPECT_NEAR(row_spacing(north, 270, sep), sep / kMetresPerDegree, 1e-12);
  // Rows heading north: degrees of longitude, which shrink with the latitude.
  const double e = kMetresPerDegree * std::cos(60.005 * kDegToRad);
  EXPECT_NEAR(row_spacing(north, 0, sep), sep / e, 1e-12);
  // 135 and 225 fold to 45 for the scale.
  const double diagonal = sep / (0.5 * (kMetresPerDegree - e) + e);
  EXPECT_NEAR(row_spacing(north, 45, sep), diagonal, 1e-12);
  EXPECT_NEAR(row_spacing(north, 135, sep), diagonal, 1e-12);
  EXPECT_NEAR(row_spacing(north, 225, sep), diagonal, 1e-12);
}

TEST(SurveyRows, SeparationScaleDependsOnLatitudeNotLongitude) {
  // The same square far east or west keeps the spacing of its latitude. A scale read
  // from the vertices' projection on the heading would mix in the longitude: at heading
  // 20 over 160 E, 60 N it comes out negative and no rows are made at all.
  const double sep = 80;
  for (double angle : {20.0, 45.0, 135.0, 300.0}) {
    SCOPED_TRACE(angle);
    const double here = row_spacing(square_at(0, 60), angle, sep);
    EXPECT_NEAR(row_spacing(square_at(160, 60), angle, sep), here, 1e-12);
    EXPECT_NEAR(row_spacing(square_at(-170, 60), angle, sep), here, 1e-12);
  }
  const std::vector<Vec> japan = square_at(140, 36);
  const double e = kMetresPerDegree * std::cos(36.005 * kDegToRad);
  EXPECT_NEAR(row_spacing(japan, 45, sep), sep / (0.5 * (kMetresPerDegree - e) + e), 1e-12);
}

TEST(SurveyRows, HeadingsOutsideOneTurnActLikeTheirEquivalent) {
  const std::vector<Vec> north = square_at(0, 60);
  for (const auto& [odd, plain] : {std::pair{-90.0, 270.0}, {450.0, 90.0}, {-45.0, 315.0}}) {
    SCOPED_TRACE(odd);
    const std::vector<RowPoints> a = AreaCalc::generateRows(north, 1, odd, 100);
    const std::vector<RowPoints> b = AreaCalc::generateRows(north, 1, plain, 100);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t j = 0; j < a.size(); ++j) {
      EXPECT_NEAR(a[j].start.x, b[j].start.x, 1e-9);
      EXPECT_NEAR(a[j].start.y, b[j].start.y, 1e-9);
      EXPECT_NEAR(a[j].end.x, b[j].end.x, 1e-9);
      EXPECT_NEAR(a[j].end.y, b[j].end.y, 1e-9);
    }
  }
}

TEST(SurveyRows, NoRowEverStandsAtTheOrigin) {
  // Slivers around a polygon far from (0, 0), at many headings: whatever rows come out
  // lie on the polygon.
  const std::vector<Vec> sliver{{7.1, 50.2}, {7.1008, 50.2}, {7.1008, 50.21}, {7.1, 50.21}};
  for (double angle = 0; angle < 360; angle += 7.5) {
    for (std::uint8_t turn : {0, 1}) {
      for (const RowPoints& r : AreaCalc::generateRows(sliver, turn, angle, 150)) {
        EXPECT_LT(distance_to_boundary(sliver, r.start), 1e-9) << angle;
        EXPECT_LT(distance_to_boundary(sliver, r.end), 1e-9) << angle;
      }
    }
  }
}

struct BadInput {
  const char* name;
  double angle;
  double separation;
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class SurveyRefused : public ::testing::TestWithParam<BadInput> {};

TEST_P(SurveyRefused, GivesNoRows) {
  const BadInput& c = GetParam();
  std::vector<RowPoints> rows(3);
  EXPECT_FALSE(AreaCalc::generateRows(kSquare, 1, c.angle, c.separation, rows));
  EXPECT_TRUE(rows.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Input, SurveyRefused,
    ::testing::Values(BadInput{"angle_nan", NAN, 100}, BadInput{"angle_infinite", INFINITY, 100},
                      BadInput{"separation_nan", 0, NAN},
                      BadInput{"separation_infinite", 0, INFINITY},
                      BadInput{"separation_zero", 0, 0}, BadInput{"separation_negative", 0, -50},
                      // 1 mm over a square of about 1.1 km: far beyond the row bound.
                      BadInput{"separation_too_small", 0, 0.001}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

TEST(SurveyRows, NoVerticesIsRefused) {
  std::vector<RowPoints> rows(2);
  EXPECT_FALSE(AreaCalc::generateRows(std::span<const Vec>{}, 1, 0, 100, rows));
  EXPECT_TRUE(rows.empty());
}

TEST(SurveyRows, RowBoundStillAllowsFineSeparations) {
  // About 9000 rows over the square: below the bound, so they are all made.
  const double sep = 222.24 * 0.01 / 9000 / 0.002;
  const std::vector<RowPoints> rows = AreaCalc::generateRows(kSquare, 1, 0, sep);
  EXPECT_GT(rows.size(), 8990u);
  EXPECT_LE(rows.size(), AreaCalc::kMaxRows);
}

}  // namespace
