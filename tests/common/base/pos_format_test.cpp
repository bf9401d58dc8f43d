// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/pos_format.hpp"
#include "base/input_parser.hpp"
#include "locale_guard.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double sec(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }
}  // namespace

TEST(PosFormat, DegreesMinutesSeconds) {
  NumericLocale c("C.UTF-8");
  struct Case {
    double v;
    bool lat;
    const char* want;
  };
  const Case cases[] = {
      {51.5, true, "51:30:00.0N"},
      {-0.1275, false, "000:07:39.0W"},
      {10.999999, true, "11:00:00.0N"},  // never 10:59:60.0
      {0.0, true, "00:00:00.0N"},
      {-0.0, true, "00:00:00.0N"},
      {-0.0, false, "000:00:00.0E"},
      {sec(1, 0, 5.3), true, "01:00:05.3N"},
      {-sec(33, 51, 24.5), true, "33:51:24.5S"},
      {sec(12, 34, 59.9995), true, "12:35:00.0N"},   // the seconds carry into the minute
      {sec(12, 34, 59.94), true, "12:34:59.9N"},     // ...but not below 59.95
      {-sec(12, 59, 59.96), false, "013:00:00.0W"},  // and the minutes into the degree
      {179.9999999, false, "180:00:00.0E"},
      {sec(151, 12, 36.0), false, "151:12:36.0E"},
      {-90.0, true, "90:00:00.0S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(c.lat ? pos_format::lat(c.v, true) : pos_format::lon(c.v, true), c.want);
  }
}

TEST(PosFormat, DecimalAndPairs) {
  NumericLocale c("C.UTF-8");
  EXPECT_EQ(pos_format::lat(51.5, false), "51.500000");
  EXPECT_EQ(pos_format::lon(-0.1275, false), "-0.127500");
  EXPECT_EQ(pos_format::pos(51.5, -0.1275, false), "51.500000 -0.127500");
  EXPECT_EQ(pos_format::pos(51.5, -0.1275, true), "51:30:00.0N 000:07:39.0W");
  // Values no angle field can hold show as numbers; a huge one is not truncated.
  EXPECT_EQ(pos_format::lat(INFINITY, true), "inf");
  EXPECT_EQ(pos_format::lat(1e300, false).size(), 301u + 7u);
}

TEST(PosFormat, DecimalCommaLocale) {
  TOVO_DECIMAL_COMMA_LOCALE(de);
  EXPECT_EQ(pos_format::pos(51.5, -0.1275, false), "51,500000 -0,127500");
  EXPECT_EQ(pos_format::pos(51.5, -0.1275, true), "51:30:00,0N 000:07:39,0W");
}

// What the formatter shows, the parser reads back (to the tenth of a second shown),
// in a point and in a comma locale.
TEST(PosFormat, ReadsBackThroughTheParser) {
  for (const char* loc : {"C.UTF-8", "de_DE.UTF-8"}) {
    NumericLocale guard(loc);
    ASSERT_TRUE(guard.ok()) << loc << " is missing: run scripts/setup";
    for (double v : {-89.99, -51.51234, -0.1275, 0.0, 0.00042, 10.999999, 45.25, 89.5}) {
      SCOPED_TRACE(testing::Message() << loc << " " << v);
      EXPECT_NEAR(input_parser::get_latitude(pos_format::lat(v, true)), v, 0.05 / 3600 + 1e-12);
      EXPECT_NEAR(input_parser::get_latitude(pos_format::lat(v, false)), v, 1e-6);
      const double lon = v * 2;
      EXPECT_NEAR(input_parser::get_longitude(pos_format::lon(lon, true)), lon,
                  0.05 / 3600 + 1e-12);
      EXPECT_NEAR(input_parser::get_longitude(pos_format::lon(lon, false)), lon, 1e-6);
    }
  }
}
