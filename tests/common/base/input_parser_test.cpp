// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/input_parser.hpp"
#include "base/units.hpp"
#include "locale_guard.hpp"
#include "settings_fixture.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

TEST(InputParser, Latitudes) {
  // The guard puts LC_NUMERIC on C.UTF-8, so the decimal sign in the table is a point.
  NumericLocale c("C.UTF-8");
  struct Case {
    const char* text;
    double want;
  };
  // Minutes count as 1/60 and seconds as 1/3600 of a degree: "5:07:30S" is 5 + 7/60 + 30/3600 =
  // 5.125, negated for S. Text that does not fit the degree form falls back to a plain number, and
  // to 0 when no number starts it.
  const Case cases[] = {
      {"51 30 00N", 51.5},
      {"51:30:00N", 51.5},
      {"513000N", 51.5},
      {"51-30-00.5n", 51.500139},
      {"51 30 00s", -51.5},
      {"51:30:00.0N trailing text", 51.5},
      {"51:30:00N\xff\xfe", 51.5},  // not UTF-8 after the letter
      {"5:07:30S", -5.125},
      {"51.5", 51.5},
      {"-0.1275", -0.1275},
      {"5130N", 5130.0},  // seconds need two characters: read as a number
      {"  42.25 north", 42.25},
      {"N51", 0.0},
      {"", 0.0},
      {"abc", 0.0},
  };
  // The wanted values are rounded to six decimals: half a second is 0.000138889 degrees and is
  // written as 0.000139, hence the tolerance.
  for (const auto& c : cases)
    EXPECT_NEAR(input_parser::get_latitude(c.text), c.want, 5e-7) << '"' << c.text << '"';
  // A default string_view has a null data pointer as well as zero length, which the "" row does
  // not exercise.
  EXPECT_EQ(input_parser::get_latitude(std::string_view{}), 0.0);
}

TEST(InputParser, Longitudes) {
  NumericLocale c("C.UTF-8");
  struct Case {
    const char* text;
    double want;
  };
  // Without separators a longitude takes three degree digits: "1791500E" splits into 179, 15 and
  // 00, giving 179 + 15/60 = 179.25.
  const Case cases[] = {
      {"000:07:39.0W", -0.1275},
      {"000 07 39w", -0.1275},
      {"1791500E", 179.25},
      {"12:30:00e", 12.5},
      {"12:30:00N", 12.0},  // a latitude letter is no longitude: read as
                            // a number
      {"-122.375", -122.375},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(input_parser::get_longitude(c.text), c.want, 5e-7) << '"' << c.text << '"';
}

TEST(InputParser, DecimalCommaLocale) {
  // The macro declares the guard and asserts on it, so a missing locale ends the test here; the
  // guard's destructor still resets LC_NUMERIC.
  TOVO_DECIMAL_COMMA_LOCALE(de);
  EXPECT_DOUBLE_EQ(input_parser::get_latitude("51,5"), 51.5);
  EXPECT_DOUBLE_EQ(input_parser::get_latitude("51.5"), 51.5) << "a point is still read";
  EXPECT_DOUBLE_EQ(input_parser::get_longitude("-0,1275"), -0.1275);
  EXPECT_NEAR(input_parser::get_latitude("51:30:00,5N"), 51.500139, 5e-7);
  EXPECT_DOUBLE_EQ(input_parser::locale_parse("3,25 km"), 3.25);
  // Files and wire texts keep the point whatever the locale.
  EXPECT_DOUBLE_EQ(input_parser::double_parse("3,25"), 3.0);
  EXPECT_DOUBLE_EQ(input_parser::double_parse("3.25"), 3.25);
}

TEST(DoubleParse, NumbersAtTheStart) {
  NumericLocale c("C.UTF-8");
  struct Case {
    const char* text;
    double want;
  };
  // An exponent without digits is left unread, so "1e" gives 1. Words for infinity and NaN, hex
  // and values out of double's range give 0. The comparison treats -0 and 0 as equal, so the sign
  // of a zero is not checked.
  const Case cases[] = {
      {"1.5", 1.5},   {"  2.25xyz", 2.25}, {"+3", 3.0},       {"-.5", -0.5},   {".5", 0.5},
      {"5.", 5.0},    {"1e3", 1000.0},     {"2.5E-2", 0.025}, {"1e", 1.0},     {"-0", 0.0},
      {"", 0.0},      {"-", 0.0},          {".", 0.0},        {"abc", 0.0},    {"inf", 0.0},
      {"-nan", 0.0},  {"0x10", 0.0},       {"1e999", 0.0},    {"-1e999", 0.0}, {"1e-999", 0.0},
      {"\t\n7", 7.0}, {"12,5", 12.0},
  };
  for (const auto& c : cases) {
    const double v = input_parser::double_parse(c.text);
    EXPECT_TRUE(std::isfinite(v)) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(v, c.want) << '"' << c.text << '"';
  }
}

using ScaledInput = WithSettings;

TEST_F(ScaledInput, ReadsBackWhatUnitsShow) {
  // A name before :: is looked up among namespaces and types only, so units:: still finds the
  // namespace although units(...) is a function call here.
  units(1, 4);
  EXPECT_NEAR(input_parser::get_scaled_real("328.08399", "d"), 100.0, 1e-9);
  EXPECT_NEAR(units::distance(100.0), 328.08399, 1e-9);
  EXPECT_NEAR(input_parser::get_scaled_real("60.128848", "s"), 10.0, 1e-9);
  EXPECT_NEAR(units::speed(10.0), 60.128848, 1e-9);
  EXPECT_NEAR(input_parser::get_scaled_real("60.128848", ""), 10.0, 1e-9) << "any kind but d";

  // Every unit, both ways, through the text a person would see.
  for (uint32_t d = 0; d < 6; d++)
    for (uint32_t s = 0; s < 6; s++) {
      SCOPED_TRACE(testing::Message() << "distance " << d << " speed " << s);
      units(d, s);
      char buf[64];
      // Twelve significant digits keep the rounding of the printed text far below the 1e-6
      // tolerance.
      std::snprintf(buf, sizeof buf, "%.12g", units::distance(1234.5));
      EXPECT_NEAR(input_parser::get_scaled_real(buf, "d"), 1234.5, 1e-6);
      std::snprintf(buf, sizeof buf, "%.12g", units::speed(17.25));
      EXPECT_NEAR(input_parser::get_scaled_real(buf, "v"), 17.25, 1e-6);
      EXPECT_EQ(input_parser::get_scaled_real("0", "d"), 0.0);
      EXPECT_EQ(input_parser::get_scaled_real("0", "v"), 0.0);
      EXPECT_EQ(input_parser::get_scaled_int("none", "d"), 0);
    }
}

TEST_F(ScaledInput, IntegersRoundHalvesAwayFromZero) {
  units(0, 0);
  struct Case {
    const char* text;
    int want;
  };
  // Out-of-range values must be clamped before the conversion to int, because C++ leaves that
  // conversion undefined.
  const Case cases[] = {{"2.5", 3},        {"-2.5", -3},       {"2.49", 2},   {"-0.4", 0},
                        {"1e30", INT_MAX}, {"-1e30", INT_MIN}, {"100 m", 100}};
  for (const auto& c : cases)
    EXPECT_EQ(input_parser::get_scaled_int(c.text, "d"), c.want) << c.text;
  units(1, 1);
  // 328 / 3.2808399 = 99.97, which rounds to 100, so rounding has to follow the unit conversion.
  // Likewise 90 / 3.6 = 25.
  EXPECT_EQ(input_parser::get_scaled_int("328", "d"), 100);  // 99.97 m
  EXPECT_EQ(input_parser::get_scaled_int("90", "v"), 25);    // 90 kph
}

TEST_F(ScaledInput, DecimalCommaLocale) {
  TOVO_DECIMAL_COMMA_LOCALE(de);
  units(1, 0);
  // Both decimal signs must give the same 100 under the comma locale, as the scaled readers take
  // typed text.
  EXPECT_NEAR(input_parser::get_scaled_real("328,08399", "d"), 100.0, 1e-9);
  EXPECT_NEAR(input_parser::get_scaled_real("328.08399", "d"), 100.0, 1e-9);
}
