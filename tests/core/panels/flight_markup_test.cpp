// SPDX-License-Identifier: GPL-3.0-or-later
// The flight, direction and vario views' texts and fonts, the flight view's size rule, and
// the GPS statistics texts; every markup is read by Pango as a label would.
#include <clocale>

#include <gtest/gtest.h>
#include <pango/pango.h>

#include "base/tovo_settings.hpp"
#include "core/panels/flight_font.hpp"
#include "core/panels/flight_markup.hpp"
#include "core/panels/gps_stats_texts.hpp"

namespace fm = flight_markup;

namespace {

// Pango returns false for malformed markup. The output pointers are null because only validity
// matters here; -1 means the text ends at its null byte, and 0 means no accelerator marker.
bool parses(const std::string& markup) {
  return pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr);
}

void expect_parse(const fm::Box& b) {
  for (const auto* m : {&b.lat, &b.lon, &b.rng, &b.bearing, &b.hdr, &b.alt, &b.spd, &b.sats})
    EXPECT_TRUE(parses(*m)) << *m;
}

class FlightMarkup : public ::testing::Test {
 protected:
  // The settings are created anew for each test because the texts depend on the display units,
  // which some tests change through set_p_speed.
  void SetUp() override {
    tovo_conf = TovoSettings::create();
    d.lat = 50.5;
    d.lon = -1.25;
  }
  void TearDown() override {
    tovo_conf.reset();
    // The font height is static and outlives the fixture, so it has to be put back for the tests
    // that follow.
    FlightFont::set_fh1(FlightFont::kStart);
  }
  FlightData d;
  // This text goes straight after "<span ". Tests that pass an empty string instead therefore
  // expect two blanks before font.
  const std::string mono = "face=\"monospace\"";
};

}  // namespace

TEST(FlightBoxSizer, WidthGivesTheFontHeight) {
  FlightBoxSizer s;
  // The second argument is a percentage of the width: 10 % of 400 is 40.
  EXPECT_TRUE(s.allocated(400, 10, false));
  EXPECT_EQ(FlightFont::fh1(), 40u);
  EXPECT_FALSE(s.allocated(400, 10, false));  // same width: nothing to do
  // The width has to differ from the last one or the call returns early. 10 % of 401 is 40 in
  // whole numbers, and the monospace flag then cuts it to 36.
  EXPECT_TRUE(s.allocated(401, 10, true));
  EXPECT_EQ(FlightFont::fh1(), 36u);  // 40 cut to 90 %
  s.check_size(10);                   // without the monospace cut
  EXPECT_EQ(FlightFont::fh1(), 40u);
  // With changes disallowed, allocated stores 800 but leaves the font alone. check_size still acts
  // on the stored width: 11 % of 800 is 88.
  s.allow(false);
  EXPECT_FALSE(s.allocated(800, 10, false));
  EXPECT_EQ(FlightFont::fh1(), 40u);
  EXPECT_EQ(s.last_width(), 800);  // the width is remembered in every case
  s.check_size(11);
  EXPECT_EQ(FlightFont::fh1(), 88u);
  // This test has no fixture to restore the shared font height, so it does so itself.
  FlightFont::set_fh1(FlightFont::kStart);
}

TEST_F(FlightMarkup, FontsAndTheCap) {
  auto b = fm::box(d, 120, false, false, mono);
  // The requested height of 120 is capped at 96. Positions take half of the uncapped height, 60,
  // while heading and altitude take 90 % of the capped one, 86.4 cut to 86.
  EXPECT_EQ(b.fh1, 96u);
  EXPECT_EQ(b.lat, "<span face=\"monospace\" font='60'>50.500000</span>");
  EXPECT_EQ(b.lon, "<span face=\"monospace\" font='60'>-1.250000</span>");
  EXPECT_EQ(b.rng, "Range <span face=\"monospace\" font='96'>0</span>m");
  EXPECT_EQ(b.bearing, "Bearing <span face=\"monospace\" font='96'>000°</span>");
  EXPECT_EQ(b.hdr, "Heading <span face=\"monospace\" font='86'>000°</span>");
  EXPECT_EQ(b.alt, "Alt <span face=\"monospace\" font='86'>0.0</span>m");
  EXPECT_EQ(b.spd, "Speed <span face=\"monospace\" font='96'>0.0</span>m/s");
  EXPECT_EQ(b.sats, "Sats <span face=\"monospace\" font='96'>0</span> no fix");
  expect_parse(b);
  // Degrees, minutes and seconds take 45 % of the uncapped height.
  b = fm::box(d, 120, true, false, "");
  EXPECT_EQ(b.lat, "<span  font='54'>50:30:00.0N</span>");
  expect_parse(b);
}

TEST_F(FlightMarkup, RangeBearingAltitudeAndSpeed) {
  struct Case {
    uint16_t range;
    int16_t direction;
    bool recip;
    const char* rng;
    const char* bearing;
  };
  // Longer ranges get smaller fonts: 40 up to three digits, 30 for four, 24 for five. A bearing of
  // -10 wraps to 350, and its reciprocal is 350 + 180 - 360 = 170.
  const Case cases[] = {
      {999, -10, false, "Range <span  font='40'>999</span>m",
       "Bearing <span  font='40'>350°</span>"},
      {1500, -10, true, "Range <span  font='30'>1500</span>m",
       "Bearing <span  font='40'>170°</span>"},
      {12000, 90, false, "Range <span  font='24'>12000</span>m",
       "Bearing <span  font='40'>090°</span>"},
  };
  for (const auto& c : cases) {
    d.range = c.range;
    d.direction = c.direction;
    d.recip = c.recip;
    const auto b = fm::box(d, 40, false, false, "");
    EXPECT_EQ(b.rng, c.rng);
    EXPECT_EQ(b.bearing, c.bearing);
  }

  struct Alt {
    int32_t cm;
    const char* alt;
    unsigned font;  // of altitude and heading
  };
  // Altitudes arrive in centimetres. 567 gives 5.7, while larger and negative values are rounded
  // to whole metres, halves away from zero: 2050 is 20.5 and shows 21. Negative ones still print a
  // decimal, so -360 becomes -4.0. The font starts at 36, 90 % of 40, and drops to 27 and 21 as
  // the text grows; the heading shares it.
  const Alt alts[] = {
      {1234, " 12", 36},    {567, "5.7", 36},       {123450, "1235", 27},
      {-1050, "-11.0", 36}, {-10050, "-101.0", 27}, {1000000, "10000", 21},
      {2050, " 21", 36},    {2000, " 20", 36},      {-360, "-4.0", 36},
  };
  for (const auto& a : alts) {
    d.estalt = a.cm;
    const auto b = fm::box(d, 40, false, false, "");
    EXPECT_EQ(b.alt, "Alt <span  font='" + std::to_string(a.font) + "'>" + a.alt + "</span>m")
        << a.cm;
    EXPECT_EQ(b.hdr, "Heading <span  font='" + std::to_string(a.font) + "'>000°</span>") << a.cm;
  }

  // Fast speeds shrink unless figures are fixed-width.
  d.spd = 100.0;
  // The fourth argument says that figures are fixed-width. Without it three digits take 75 % of
  // 40, which is 30.
  EXPECT_EQ(fm::box(d, 40, false, false, "").spd, "Speed <span  font='30'>100</span>m/s");
  EXPECT_EQ(fm::box(d, 40, false, true, "").spd, "Speed <span  font='40'>100</span>m/s");
  tovo_conf->set_p_speed(1);
  d.spd = 10.0;
  // 10 m/s times 3.6 is 36 kph, padded to three characters.
  EXPECT_EQ(fm::box(d, 40, false, false, "").spd, "Speed <span  font='40'> 36</span>kph");
}

TEST_F(FlightMarkup, SatellitesFixAndHdop) {
  // The cut-off at 100 applies before rounding: 99.9 is still shown, as 100, while 100 itself
  // gives no text. Values below 1 get two decimals, those from 10 up none.
  const std::pair<double, const char*> hdops[] = {
      {-1, ""},
      {1.234, " / <span font='20'>1.2</span>"},
      {0.5, " / <span font='20'>0.50</span>"},
      {12.3, " / <span font='20'>12</span>"},
      {99.9, " / <span font='20'>100</span>"},
      {150, ""},
      {100, ""},
  };
  for (const auto& [h, text] : hdops) EXPECT_EQ(fm::hdop_text(h, 20), text) << h;

  // Fix 1 has an empty name, and every number from 3 up, even 200, reads as 3d.
  const std::pair<unsigned, const char*> fixes[] = {{0, "no fix"}, {1, ""},   {2, "2d"},  {3, "3d"},
                                                    {4, "3d"},     {5, "3d"}, {200, "3d"}};
  for (const auto& [f, name] : fixes) EXPECT_EQ(fm::fix_name(f), name) << f;

  d.nsat = 11;
  d.fix = 3;
  d.hdop = 1.234;
  const auto b = fm::box(d, 40, false, false, mono);
  EXPECT_EQ(b.sats,
            "Sats <span face=\"monospace\" font='40'>11</span> 3d / <span font='20'>1.2</span>");
  expect_parse(b);
  EXPECT_EQ(fm::trimfp(9.95), "9.9");  // 9.95 is just below 9.95 in binary
  // 9.96 would round to 10.0, so the text changes to the whole-number form, padded to three
  // characters.
  EXPECT_EQ(fm::trimfp(9.96), " 10");
}

TEST_F(FlightMarkup, DirectionAndVario) {
  d.hdr = 7;
  d.cse = 271.9;
  // Half of 41 is cut to font 20. The course is truncated as well, 271.9 to 271, and the heading
  // is padded with zeros.
  const auto dn = fm::dirn(d, 41);
  EXPECT_EQ(dn.heading, "<span font='20'>007°</span>");
  EXPECT_EQ(dn.course, "<span font='20'>271°</span>");
  EXPECT_TRUE(parses(dn.heading));

  auto v = fm::vario(0, 40, mono);
  EXPECT_EQ(v.font, 30u);
  EXPECT_EQ(v.arrow, fm::Arrow::level);
  EXPECT_EQ(v.markup, "<span face=\"monospace\" font='30'>  0.00</span>m/s");
  EXPECT_TRUE(parses(v.markup));
  EXPECT_EQ(fm::vario(12, 40, "").arrow, fm::Arrow::up);
  tovo_conf->set_p_speed(1);  // the vario speaks the ground-speed unit
  // The climb rate is in cm/s: -150 is -1.5 m/s, times 3.6 is -5.40 kph. The figure is padded to
  // six characters, and its sign selects the arrow.
  v = fm::vario(-150, 40, "");
  EXPECT_EQ(v.arrow, fm::Arrow::down);
  EXPECT_EQ(v.markup, "<span  font='30'> -5.40</span>kph");
  EXPECT_TRUE(parses(v.markup));
}

TEST(GpsStatsTexts, RateAndFigures) {
  // The first value is the interval in milliseconds, so 1000 / 200 gives 5.0 Hz. The last three
  // are hundredths: 120 reads 1.20.
  auto t = gps_stats_texts::texts({200, 1, 2, 300, 120, 150, 205});
  EXPECT_EQ(t.rate, "5.0Hz");
  EXPECT_EQ(t.errors, "1");
  EXPECT_EQ(t.timeouts, "2");
  EXPECT_EQ(t.packets, "300");
  EXPECT_EQ(t.hdop, "1.20");
  EXPECT_EQ(t.eph, "1.50");
  EXPECT_EQ(t.epv, "2.05");
  // An interval of zero gives a rate of 0.0 instead of a division by zero. The packet count is the
  // largest 32-bit value and must print unsigned.
  EXPECT_EQ(gps_stats_texts::texts({0, 0, 0, 4294967295u, 0, 0, 0}).rate, "0.0Hz");
  EXPECT_EQ(gps_stats_texts::texts({0, 0, 0, 4294967295u, 0, 0, 0}).packets, "4294967295");
  EXPECT_EQ(gps_stats_texts::texts({3, 0, 0, 0, 0, 0, 0}).rate, "333.3Hz");
}

TEST_F(FlightMarkup, GermanLocale) {
  // The name is copied because a later setlocale call may overwrite the string it points to.
  const std::string old = setlocale(LC_NUMERIC, nullptr);
  if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
  d.estalt = 567;
  const auto b = fm::box(d, 40, false, false, "");
  const auto t = gps_stats_texts::texts({200, 0, 0, 0, 120, 0, 0});
  // The locale is restored before any expectation runs. The texts already exist, so they keep the
  // comma they were formatted with.
  setlocale(LC_NUMERIC, old.c_str());
  EXPECT_EQ(b.alt, "Alt <span  font='36'>5,7</span>m");
  EXPECT_EQ(t.rate, "5,0Hz");
  EXPECT_EQ(t.hdop, "1,20");
  // Font sizes are whole numbers, so the decimal comma reaches the visible text only and the
  // markup still parses.
  expect_parse(b);
}
