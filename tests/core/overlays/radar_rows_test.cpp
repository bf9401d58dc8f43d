// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic window's rules: range and bearing, the proximity alert and its beep, the
// height filter, the cells and the summary line.
#include "core/radar/radar_rows.hpp"

#include <gtest/gtest.h>

#include "base/geo.hpp"

namespace {

using radar_rows::Limits;

// All ranges and bearings in these tests are measured from this point. Where AlertCases needs a
// missing home it passes a default-constructed Home instead.
const TovoHost::Home kHome{TOVOHomeType::ORIGIN, 50.0, 1.0};

// A target `metres` north of home.
RadarPlot target(uint8_t source, uint8_t state, double metres, double altitude) {
  RadarPlot r;
  r.id = 0x4CA123;
  r.source = source;
  r.state = state;
  // posit takes a bearing and a distance in nautical miles, hence the division: 2500 m is about
  // 1.35 nm. Bearing 0.0 puts the point due north.
  const auto p = geo::posit(kHome.lat, kHome.lon, 0.0, metres / geo::METRES_PER_NM);
  r.latitude = p.lat;
  r.longitude = p.lon;
  r.altitude = altitude;
  return r;
}

// The raw number lets a test compare combined flags: 1 is ALERT, 2 is SET alone, 3 is both.
uint8_t bits(RadarAlert a) { return static_cast<uint8_t>(a); }

TEST(RadarRows, AlertCases) {
  struct Case {
    const char* what;
    uint8_t source, state;
    double range, altitude;
    Limits limits;
    bool home;
    uint8_t alert;  // after the update, SET included
    bool beep;
  };
  // The three limits are altitude, range and the height filter. An alert needs a target within
  // both of the first two, and a zero in either one turns the alert off, as two of the cases below
  // show.
  const Limits on{500, 3000, 0};
  const Case cases[] = {
      {"SBS near and low", RadarPlot::SOURCE_SBS, 5, 2500, 400, on, true, 3, true},
      {"MAVLink near and low", RadarPlot::SOURCE_MAVLINK, 4, 2500, 400, on, true, 3, true},
      {"INAV node in the same place", RadarPlot::SOURCE_INAV, 1, 2500, 400, on, true, 0, false},
      {"too high", RadarPlot::SOURCE_SBS, 5, 2500, 600, on, true, 0, false},
      {"too far", RadarPlot::SOURCE_SBS, 5, 3500, 400, on, true, 0, false},
      {"altitude rule off", RadarPlot::SOURCE_SBS, 5, 2500, 400, {0, 3000, 0}, true, 0, false},
      {"range rule off", RadarPlot::SOURCE_SBS, 5, 2500, 400, {500, 0, 0}, true, 0, false},
      {"stale target alerts silently", RadarPlot::SOURCE_SBS, 3, 2500, 400, on, true, 3, false},
      {"no home", RadarPlot::SOURCE_SBS, 5, 2500, 400, on, false, 0, false},
  };
  for (const auto& c : cases) {
    RadarPlot r = target(c.source, c.state, c.range, c.altitude);
    // A fresh zero for each case keeps one beep from muting the next. evaluate writes the current
    // time, 1000, here only when it beeps.
    int64_t last = 0;
    const auto e = radar_rows::evaluate(r, c.home ? kHome : TovoHost::Home{}, c.limits, 1000, last);
    EXPECT_EQ(bits(r.alert), c.alert) << c.what;
    EXPECT_EQ(e.beep, c.beep) << c.what;
    EXPECT_EQ(last, c.beep ? 1000 : 0) << c.what;
    if (c.home) {
      EXPECT_NEAR(e.range, c.range, 1.0) << c.what;
      // The bearing is cut to whole degrees, so a rounding error just west of north, such as
      // 359.99, gives 359 instead of 0.
      EXPECT_TRUE(e.bearing == 0 || e.bearing == 359) << c.what << " " << e.bearing;
    } else {
      // Without a home there is nothing to measure from: the range is the kNoRange marker, and
      // both texts turn it into an empty cell.
      EXPECT_EQ(e.range, radar_rows::kNoRange) << c.what;
      EXPECT_EQ(radar_rows::range_text(e.range), "");
      EXPECT_EQ(radar_rows::bearing_text(e.range, e.bearing), "");
    }
  }
}

TEST(RadarRows, BeepsAtMostOnceInTheNextSecondAndLeavingClearsTheAlert) {
  RadarPlot r = target(RadarPlot::SOURCE_SBS, 5, 2500, 400);
  const Limits on{500, 3000, 0};
  int64_t last = 0;
  // This beep stores 100 in last. The gap must then exceed one second, so 100 and 101 stay silent
  // and 102 beeps.
  EXPECT_TRUE(radar_rows::evaluate(r, kHome, on, 100, last).beep);
  EXPECT_EQ(bits(r.alert), 3);
  // Writing plain ALERT drops the SET bit, so a SET found after the next calls could only come
  // from evaluate.
  r.alert = RadarAlert::ALERT;  // the markers drew it
  EXPECT_FALSE(radar_rows::evaluate(r, kHome, on, 100, last).beep) << "same second";
  EXPECT_FALSE(radar_rows::evaluate(r, kHome, on, 101, last).beep) << "the next second";
  EXPECT_EQ(bits(r.alert), 1) << "unchanged: no SET";
  EXPECT_TRUE(radar_rows::evaluate(r, kHome, on, 102, last).beep);
  EXPECT_EQ(last, 102);

  // Leaving the area: alert 0 with SET, which the markers read as "back to normal".
  RadarPlot away = target(RadarPlot::SOURCE_SBS, 5, 5000, 400);
  // The target starts out alerted, so at 5000 m, beyond the 3000 limit, the update is a change and
  // leaves SET alone, which is 2.
  away.alert = RadarAlert::ALERT;
  const auto e = radar_rows::evaluate(away, kHome, on, 200, last);
  EXPECT_EQ(bits(away.alert), 2);
  // evaluate overwrites the plot's alert, so the previous value is available to the caller only
  // through the result.
  EXPECT_EQ(e.old_alert, RadarAlert::ALERT);
}

TEST(RadarRows, RangeAndBearingTruncated) {
  RadarPlot r;
  r.source = RadarPlot::SOURCE_INAV;
  // 135.7 degrees would round to 136, so the expected 135 shows that the bearing is truncated.
  const auto p = geo::posit(kHome.lat, kHome.lon, 135.7, 1.23456);
  r.latitude = p.lat;
  r.longitude = p.lon;
  int64_t last = 0;
  const auto e = radar_rows::evaluate(r, kHome, {}, 0, last);
  EXPECT_EQ(e.bearing, 135u);
  EXPECT_EQ(e.range, 2286u) << "1.23456 nm is 2286.4 m, truncated to whole metres";
  EXPECT_EQ(radar_rows::range_text(e.range), "2286 m");
  EXPECT_EQ(radar_rows::bearing_text(e.range, e.bearing), "135°");
}

TEST(RadarRows, HeightFilterAndCells) {
  // Only the height filter is set. Its limit is inclusive: 1000 is listed and 1200 is not, while a
  // limit of zero lists every height.
  const Limits l{0, 0, 1000};
  EXPECT_FALSE(radar_rows::listed(target(3, 5, 0, 1200), l));
  EXPECT_TRUE(radar_rows::listed(target(3, 5, 0, 1000), l));
  EXPECT_TRUE(radar_rows::listed(target(3, 5, 0, 12000), Limits{}));

  EXPECT_EQ(radar_rows::altitude_text(1234.4), "1234 m");
  EXPECT_EQ(radar_rows::course_text(270), "270 °");
  // Speed is rounded, 12.6 to 13, unlike range and bearing, which are truncated.
  EXPECT_EQ(radar_rows::speed_text(12.6), "13 m/s");
  EXPECT_EQ(radar_rows::status_text(5, 0), "SBS / 0");
  EXPECT_EQ(radar_rows::status_text(9, 3), "Undefined / 3");
  // State 3, the stale one that alerts without a beep in AlertCases, is among those that do not
  // stamp the time.
  for (unsigned s : {1u, 4u, 5u}) EXPECT_TRUE(radar_rows::stamps_time(s)) << s;
  for (unsigned s : {0u, 2u, 3u}) EXPECT_FALSE(radar_rows::stamps_time(s)) << s;
}

TEST(RadarRows, SummaryLine) {
  EXPECT_EQ(radar_rows::summary(0, 0, 0), "Targets: 0");
  EXPECT_EQ(radar_rows::summary(3, 0, 0), "Targets: 3");
  // The arguments are total, stale and hidden; live is what remains, 3 - 1 = 2. With nothing stale
  // or hidden the line gives the total alone.
  EXPECT_EQ(radar_rows::summary(3, 1, 0), "Targets: 3\tLive: 2\tStale: 1");
  EXPECT_EQ(radar_rows::summary(3, 1, 1), "Targets: 3\tLive: 1\tStale: 1\tHidden: 1");
  EXPECT_EQ(radar_rows::summary(2, 2, 0), "Targets: 2\tStale: 2") << "no live count of 0";

  radar_rows::RowTally t;
  // Rows are keyed by the number, and the word before the slash decides the count. Setting a known
  // key again moves the row from its old count to the new one.
  t.set(1, "SBS / 0");
  t.set(2, "Stale / 0");
  t.set(3, "ADS-B / 4");
  EXPECT_EQ(t.summary(), "Targets: 3\tLive: 2\tStale: 1");
  t.set(2, "SBS / 0");  // it reported again
  t.set(3, "Hidden / 4");
  EXPECT_EQ(t.summary(), "Targets: 3\tLive: 2\tHidden: 1");
  t.remove(3);
  // An unknown key is ignored. Row 3 was the hidden one, so two live rows remain and the short
  // form returns.
  t.remove(42);
  EXPECT_EQ(t.summary(), "Targets: 2");
}

}  // namespace
