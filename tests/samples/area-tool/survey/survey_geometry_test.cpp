// SPDX-License-Identifier: GPL-3.0-or-later
// The plane-vector helpers and the segment-crossing test of the survey geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "survey/area_calc.hpp"

namespace {

TEST(SurveyVectors, HelpersWorkInTheDegreePlane) {
  constexpr Vec a{3.0, -4.0};
  constexpr Vec b{0.5, 2.0};
  // A quarter turn anticlockwise: east becomes north.
  static_assert(AreaCalc::perp(Vec{1.0, 0.0}).x == 0.0 && AreaCalc::perp(Vec{1.0, 0.0}).y == 1.0);
  static_assert(AreaCalc::dot(a, AreaCalc::perp(a)) == 0.0);
  static_assert(AreaCalc::areVecsEqual(AreaCalc::add(AreaCalc::sub(a, b), b), a));
  static_assert(AreaCalc::areVecsEqual(AreaCalc::negate(a), AreaCalc::scale(a, -1.0)));
  static_assert(AreaCalc::dot(a, b) == 1.5 - 8.0);
  static_assert(AreaCalc::areVecsEqual(Vec{0.0, 0.0}, Vec{-0.0, 0.0}));
  static_assert(!AreaCalc::areVecsEqual(Vec{1.0, 2.0}, Vec{1.0, 2.0000000001}));
  EXPECT_DOUBLE_EQ(AreaCalc::dist(a, Vec{0.0, 0.0}), 5.0);
  EXPECT_DOUBLE_EQ(AreaCalc::dist(a, b), AreaCalc::dist(b, a));
}

struct CrossCase {
  const char* name;
  Vec v0, v1, t0, t1;
  bool crosses;
  double t;  // expected fraction along v0->v1; NAN when it is not a number
  Vec point;
};

void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }

class SurveyLinesCross : public ::testing::TestWithParam<CrossCase> {};

TEST_P(SurveyLinesCross, FindsTheCrossing) {
  const CrossCase& c = GetParam();
  const std::optional<XVec> x = AreaCalc::linesCross(c.v0, c.v1, c.t0, c.t1);
  ASSERT_EQ(x.has_value(), c.crosses);
  if (!x) {
    return;
  }
  if (std::isnan(c.t)) {
    EXPECT_TRUE(std::isnan(x->t)) << x->t;
    return;
  }
  EXPECT_NEAR(x->t, c.t, 1e-15);
  EXPECT_NEAR(x->point.x, c.point.x, 1e-15);
  EXPECT_NEAR(x->point.y, c.point.y, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, SurveyLinesCross,
    ::testing::Values(
        CrossCase{"x_shape", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, 0.5, {2, 2}},
        CrossCase{"off_centre", {0, 0}, {4, 0}, {1, -1}, {1, 3}, true, 0.25, {1, 0}},
        CrossCase{"apart_on_one_side", {0, 0}, {4, 0}, {1, 1}, {3, 2}, false, 0, {}},
        // The lines cross, but beyond the end of the first segment.
        CrossCase{"short_of_the_other", {0, 0}, {1, 0}, {3, -1}, {3, 1}, false, 0, {}},
        CrossCase{"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false, 0, {}},
        CrossCase{"shared_end", {0, 0}, {2, 0}, {2, 0}, {2, 2}, false, 0, {}},
        CrossCase{"shared_start", {0, 0}, {2, 0}, {0, 2}, {0, 0}, false, 0, {}},
        // Sharing an end point wins even when the segments also overlap.
        CrossCase{"shared_end_overlapping", {0, 0}, {4, 0}, {1, 0}, {4, 0}, false, 0, {}},
        // An end of one segment lying inside the other is a crossing.
        CrossCase{"t_junction", {0, 0}, {4, 0}, {3, 0}, {3, 2}, true, 0.75, {3, 0}},
        CrossCase{"t_junction_reversed", {3, 0}, {3, 2}, {0, 0}, {4, 0}, true, 0.0, {3, 0}},
        CrossCase{"collinear_overlap", {0, 0}, {4, 0}, {1, 0}, {6, 0}, true, NAN, {}},
        CrossCase{"zero_length_on_segment", {0, 0}, {4, 0}, {2, 0}, {2, 0}, true, NAN, {}},
        CrossCase{"zero_length_off_segment", {0, 0}, {4, 0}, {2, 1}, {2, 1}, false, 0, {}}),
    [](const ::testing::TestParamInfo<CrossCase>& info) { return std::string(info.param.name); });

}  // namespace
