// SPDX-License-Identifier: GPL-3.0-or-later
// The mission build: labels, items, the summary and its flight time, the initial entry
// texts and the save names.
#include "planner/survey_build.hpp"

#include <gtest/gtest.h>

#include "../../../common/base/locale_guard.hpp"
#include "planner/drag_throttle.hpp"
#include "planner/save_name.hpp"

namespace {

// A rectangle about 111 m north-south and 69 m east-west near 51.5 N: rows heading
// north 40 m apart give two rows.
const std::vector<SPos> kBox = {{51.501, -1.2}, {51.501, -1.199}, {51.500, -1.199}, {51.500, -1.2}};

// The fields hold text as typed into the entries, which is why the altitude can carry a unit:
// "55m" is read as 55.
SurveyParams two_rows(bool rth) {
  SurveyParams p;
  p.angle = "0";
  p.rowsep = "40";
  p.rth = rth;
  p.altitude = "55m";
  p.speed = "5";
  p.delay = "3";
  return p;
}

}  // namespace

TEST(SurveyBuild, TwoRowsWithRthGiveFourLabelsAndAnRthItem) {
  SurveyBuild b;
  b.build(kBox, two_rows(true), {.rth_autoland = true, .nav_speed = 2.5});
  ASSERT_EQ(b.row_count(), 2);
  // Two rows with two ends each make four labels. The RTH item gets no label of its own; the last
  // waypoint's label carries the marker instead.
  ASSERT_EQ(b.labels().size(), 4u);
  std::vector<std::string> texts;
  for (const auto& l : b.labels()) texts.push_back(SurveyBuild::wp_text(l.number, l.rth));
  EXPECT_EQ(texts, (std::vector<std::string>{"WP 1", "WP 2", "WP 3", "▼WP 4"}));

  const Mission& m = b.mission();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m.npoints, 5u);
  for (size_t i = 0; i < 4; ++i) {
    const MissionItem& it = m.ways()[i];
    EXPECT_EQ(it.no, static_cast<int>(i + 1));
    EXPECT_TRUE(it.is(MSPAction::WAYPOINT));
    EXPECT_EQ(it.alt, 55);
    // Exact equality is intended: labels and waypoints must hold the very same coordinates, so
    // that what is shown is what is flown.
    EXPECT_EQ(it.lat, b.labels()[i].lat);
    EXPECT_EQ(it.lon, b.labels()[i].lon);
    EXPECT_EQ(it.flag, 0);
  }
  const MissionItem& rth = m.ways()[4];
  EXPECT_TRUE(rth.is(MSPAction::RTH));
  EXPECT_EQ(rth.no, 5);
  EXPECT_EQ(rth.lat, 0);
  EXPECT_EQ(rth.lon, 0);
  EXPECT_EQ(rth.alt, 0);
  // The autoland option ends up in param1 of the RTH item: 1 when set, 0 when not, as the second
  // build below checks.
  EXPECT_EQ(rth.param1, 1);
  EXPECT_EQ(m.version, "tovo-area-planner 0.0");
  EXPECT_EQ(m.max_alt, 55);
  // The mission's speed is the typed 5, not the default of 2.5 passed in the options.
  EXPECT_EQ(m.nav_speed, 5);
  EXPECT_DOUBLE_EQ(m.cy, (m.maxy + m.miny) / 2);
  EXPECT_DOUBLE_EQ(m.cx, (m.maxx + m.minx) / 2);
  EXPECT_GE(m.maxy, m.miny);
  ASSERT_TRUE(b.summary());
  EXPECT_NE(b.summary()->find("Points: 5\n"), std::string::npos) << *b.summary();

  SurveyBuild off;
  off.build(kBox, two_rows(true), {.rth_autoland = false, .nav_speed = 2.5});
  EXPECT_EQ(off.mission().ways()[4].param1, 0);
  // The same object is built again, and the result replaces the former one: four items, not nine,
  // and no RTH marker left on the last label.
  off.build(kBox, two_rows(false), {});
  EXPECT_EQ(off.mission().size(), 4u);
  EXPECT_FALSE(off.labels().back().rth);
}

TEST(SurveyBuild, SummaryLinesAreExact) {
  SurveyBuild b;
  b.build(kBox, two_rows(false), {.nav_speed = 2.5});
  const Mission& m = b.mission();
  ASSERT_GT(m.distance, 0);
  // Four points with a 3 s delay each, plus the distance at 5 m/s, cut to whole seconds. A path of
  // 251 m would give 12 + 50.2, so 62 s, printed as 01:02.
  const int t = static_cast<int>(4 * 3 + m.distance / 5);
  char expect[256];
  snprintf(expect, sizeof expect,
           "Mission Data\nPoints: 4\nDistance: %.1fm\nFlight time %02d:%02d\nLoiter time: 0s\n"
           "Speed: 5.0 m/s\nAltitude: 55m\n",
           m.distance, t / 60, t % 60);
  ASSERT_TRUE(b.summary());
  EXPECT_EQ(*b.summary(), expect);
  EXPECT_EQ(m.fly_time, t);
}

TEST(SurveyBuild, FlightTime) {
  // 10 points x 3 s + 1000 m / 5 m/s = 30 + 200 = 230 s, which the summary below prints as 03:50.
  EXPECT_EQ(SurveyBuild::flight_time(10, 3, 1000, 5), 230);
  Mission m;
  m.npoints = 10;
  m.distance = 1000;
  m.fly_time = 230;
  // A loiter time of -1 leaves the loiter line out of the summary, whereas 0 is printed as "Loiter
  // time: 0s".
  m.loiter_time = -1;
  m.nav_speed = 5;
  m.max_alt = 20;
  EXPECT_EQ(SurveyBuild::summary_text(m),
            "Mission Data\nPoints: 10\nDistance: 1000.0m\nFlight time 03:50\nSpeed: 5.0 m/s\n"
            "Altitude: 20m\n");
  // With a zero or negative speed there is no flight time at all, rather than an infinite or
  // negative one.
  EXPECT_FALSE(SurveyBuild::flight_time(10, 3, 1000, 0));
  EXPECT_FALSE(SurveyBuild::flight_time(10, 3, 1000, -1));
}

TEST(SurveyBuild, NoUsableSpeedOrNoDefaultSpeedKeepsANewMissionsFlightTime) {
  const int new_time = Mission().fly_time;
  struct Case {
    const char* speed;
    double nav_speed;
  } cases[] = {{"0", 2.5}, {"fast", 2.5}, {"", 2.5}, {"5", 0.0}, {"0", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.speed) + " / " + std::to_string(c.nav_speed));
    SurveyParams p = two_rows(false);
    p.speed = c.speed;
    SurveyBuild b;
    b.build(kBox, p, {.nav_speed = c.nav_speed});
    EXPECT_EQ(b.mission().fly_time, new_time);
    ASSERT_TRUE(b.summary());
    // The unset time is -1, and C++ division truncates towards zero: -1 / 60 is 0 and -1 % 60 is
    // -1, hence the odd "00:-1".
    EXPECT_NE(b.summary()->find("Flight time 00:-1\n"), std::string::npos) << *b.summary();
  }
}

TEST(SurveyBuild, ParametersReadWithTheLocalesMarkAndLeadingDigits) {
  TOVO_DECIMAL_COMMA_LOCALE(de);
  SurveyParams p = two_rows(false);
  // The German locale's own mark is accepted here. Further down "40.0" must also give two rows,
  // for which the leading 40 is enough.
  p.rowsep = "40,0";
  // Text without leading digits reads as 0 and does not stop the build. Below, " 70.9" gives 70:
  // the leading space is skipped and the fraction dropped.
  p.altitude = "abc";
  SurveyBuild b;
  b.build(kBox, p, {});
  EXPECT_EQ(b.row_count(), 2);
  EXPECT_EQ(b.mission().max_alt, 0);
  p.rowsep = "40.0";
  p.altitude = " 70.9";
  b.build(kBox, p, {});
  EXPECT_EQ(b.row_count(), 2);
  EXPECT_EQ(b.mission().max_alt, 70);
}

TEST(SurveyBuild, NoRowsLeaveTheSummaryOut) {
  SurveyParams p = two_rows(false);
  // A row spacing that is not a number yields no rows, hence no items and no summary, but the
  // version is still filled in.
  p.rowsep = "none";
  SurveyBuild b;
  b.build(kBox, p, {});
  EXPECT_EQ(b.row_count(), 0);
  EXPECT_TRUE(b.labels().empty());
  EXPECT_EQ(b.mission().size(), 0u);
  EXPECT_FALSE(b.summary());
  EXPECT_EQ(b.mission().version, "tovo-area-planner 0.0");
  // With RTH the lone RTH item is a mission of no length.
  p.rth = true;
  b.build(kBox, p, {});
  EXPECT_EQ(b.mission().size(), 1u);
  // The summary depends on the mission having items, not on there being rows, so the lone RTH item
  // brings it back.
  ASSERT_TRUE(b.summary());
  EXPECT_NE(b.summary()->find("Points: 1\nDistance: 0.0m\n"), std::string::npos);
}

TEST(SurveyBuild, InitialTexts) {
  TOVO_DECIMAL_COMMA_LOCALE(de);
  // 0.1 shows up with 17 significant digits, enough to restore the exact double, while 2.5 stays
  // short. The point is kept despite the comma locale.
  EXPECT_EQ(SurveyBuild::speed_text(0.1), "0.10000000000000001");
  EXPECT_EQ(SurveyBuild::speed_text(2.5), "2.5");
  EXPECT_EQ(SurveyBuild::speed_text(0), "0");
  EXPECT_EQ(SurveyBuild::altitude_text(20), "20");
  EXPECT_EQ(SurveyBuild::wp_text(12, false), "WP 12");
  EXPECT_EQ(SurveyBuild::wp_text(4, true), "▼WP 4");
}

TEST(SaveName, MissionFilesAreXmlOnly) {
  EXPECT_EQ(planner::mission_save_name("survey"), "survey.mission");
  EXPECT_EQ(planner::mission_save_name("survey.xml"), "survey.xml");
  EXPECT_EQ(planner::mission_save_name("/a/survey.mission"), "/a/survey.mission");
  // Only .xml and .mission are kept as they are; another extension is treated as part of the name
  // and gets .mission appended.
  EXPECT_EQ(planner::mission_save_name("survey.json"), "survey.json.mission");
}

TEST(DragThrottle, RebuildsMoreThan20msApartByEventTimeAcrossTheWrap) {
  struct Step {
    uint32_t time;
    bool rebuild;
  };
  // Each motion is measured from the last rebuild, or from the press if there was none, and the
  // limit is strict. From 1000, 1020 is 20 ms and waits, 1021 rebuilds and becomes the new
  // reference, so 1041 waits again.
  const struct {
    uint32_t press;
    std::vector<Step> motions;
  } cases[] = {
      {1000, {{1005, false}, {1020, false}, {1021, true}, {1041, false}, {1042, true}}},
      // The clock wraps round during the drag.
      {0xFFFFFFF0u, {{0xFFFFFFFFu, false}, {4, false}, {5, true}, {30, true}}},
      // An event older than the press (out of order) differs hugely, unsigned.
      {500, {{499, true}, {510, false}}},
  };
  for (const auto& c : cases) {
    DragThrottle t;
    t.pressed(c.press);
    for (const Step& s : c.motions) {
      SCOPED_TRACE(std::to_string(c.press) + " -> " + std::to_string(s.time));
      // The difference is taken in unsigned 32 bits, so it survives the wrap: from 0xFFFFFFF0 to 4
      // is 20, to 5 is 21. In the last case 499 - 500 becomes 0xFFFFFFFF and rebuilds, after which
      // 510 is only 11 past 499.
      EXPECT_EQ(t.motion(s.time), s.rebuild);
    }
  }
}
