// SPDX-License-Identifier: GPL-3.0-or-later
// The flight summary's and the link panels' texts, and the horizon's angles and size.
#include "core/panels/link_panel_texts.hpp"

#include <gtest/gtest.h>
#include <pango/pango.h>

namespace {

bool parses(const std::string& markup) {
  return pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(OdoTexts, TimesMaximaAndCurrent) {
  EXPECT_EQ(odo_texts::flight_time(3725), " 62:05 ");
  EXPECT_EQ(odo_texts::flight_time(0), " 0:00 ");
  EXPECT_EQ(odo_texts::at_time(0), "");
  EXPECT_EQ(odo_texts::at_time(61), "1:01");
  EXPECT_EQ(odo_texts::speed(12.34), "  12.3 ");
  EXPECT_EQ(odo_texts::distance(1234.5), "  1234 ");
  EXPECT_FALSE(odo_texts::amps(0));
  EXPECT_EQ(odo_texts::amps(1234), "  12.34 ");
}

TEST(RadioTexts, RssiScalesAndMarkup) {
  struct Case {
    uint16_t rssi;
    int pct;
  } cases[] = {{1023, 100}, {512, 50}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(radio_texts::rssi_percent(c.rssi), c.pct) << c.rssi;
  // LTM's byte: 254 is full scale; 255 (which INAV never sends but a corrupt frame may)
  // is held at the top instead of 1027.
  EXPECT_EQ(radio_texts::ltm_rssi(254), 1023);
  EXPECT_EQ(radio_texts::ltm_rssi(127), 511);
  EXPECT_EQ(radio_texts::ltm_rssi(255), 1023);
  EXPECT_EQ(radio_texts::ltm_rssi(0), 0);

  const auto v = radio_texts::value_markup(512, "face=\"monospace\"", 40);
  EXPECT_EQ(v, "<span face=\"monospace\" font='20'>512</span>");
  EXPECT_EQ(radio_texts::percent_markup(512, "", 40), "<span  font='20'>50%</span>");
  EXPECT_EQ(radio_texts::title_markup(1), "<span size='xx-small'>LQ</span>");
  EXPECT_EQ(radio_texts::title_markup(0), "<span size='xx-small'>RSSI</span>");
  EXPECT_EQ(radio_texts::title_markup(7), "<span size='xx-small'>RSSI</span>");
  for (const auto& m : {v, radio_texts::percent_markup(0, "", 12), radio_texts::title_markup(1)})
    EXPECT_TRUE(parses(m)) << m;
}

TEST(StatsTexts, EveryLabel) {
  TelemStats s;
  s.elapsed = 61.6;
  s.rxbytes = 12345;
  s.txbytes = 678;
  s.rxrate = 200.4;
  s.txrate = 11.5;
  s.timeouts = 3;
  s.avg_cycle = 140;
  s.msgs = 999;
  const auto l = stats_texts::of(s);
  EXPECT_EQ(l.elapsed, "62 s");
  EXPECT_EQ(l.rxbytes, "12345 b");
  EXPECT_EQ(l.txbytes, "678 b");
  EXPECT_EQ(l.rxrate, "200 b/s");
  EXPECT_EQ(l.txrate, "12 b/s");
  EXPECT_EQ(l.timeouts, "3");
  EXPECT_EQ(l.cycle, "140 ms");
  EXPECT_EQ(l.msgs, "999");
}

TEST(Horizon, AnglesFromTenthsAndTheInstrumentsSize) {
  struct Case {
    int roll, pitch;
    bool inverted;
    double want_roll, want_pitch;
  } cases[] = {
      {450, 0, false, 315, 0},  // the drawing's angles turn the other way
      {450, 0, true, 45, 0},       {0, 900, false, 0, -70},  // pitch is negated before the clamp
      {-450, -200, false, 45, 20}, {455, 0, true, 45, 0},    // tenths divide as integers
  };
  for (const auto& c : cases) {
    const auto a = horizon::from_tenths(c.roll, c.pitch, c.inverted);
    EXPECT_DOUBLE_EQ(a.roll, c.want_roll) << c.roll;
    EXPECT_DOUBLE_EQ(a.pitch, c.want_pitch) << c.pitch;
  }
  EXPECT_DOUBLE_EQ(horizon::clamped(400, 100).roll, 360);
  EXPECT_DOUBLE_EQ(horizon::clamped(-5, -100).pitch, -70);
  EXPECT_NEAR(horizon::line_offset(20), 0.268, 1e-12);

  // A wide allocation is sized by its height and centred.
  auto g = horizon::geometry(400, 200);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->cx, 200);
  EXPECT_EQ(g->cy, 100);
  EXPECT_DOUBLE_EQ(g->radius, 95);
  // Too small for the instrument: nothing to draw.
  EXPECT_FALSE(horizon::geometry(10, 8));
  EXPECT_FALSE(horizon::geometry(0, 0));
}
