// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's statistics over rows: labels, leg texts and totals, speeds taken from the
// points, holds, an indeterminate path, feet, a zero leg speed, and the markers' hover texts.
#include "core/editor/mission_stats.hpp"

#include <gtest/gtest.h>

#include "base/tovo_settings.hpp"

using A = MSPAction;

namespace {

double north(double metres) { return 50.0 + metres / geo::METRES_PER_NM / 60.0; }

MissionItem item(A a, double lat = 0, double lon = 0, int p1 = 0, int p2 = 0, int alt = 20) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.alt = alt;
  it.param1 = p1;
  it.param2 = p2;
  return it;
}

std::vector<WpRow> rows_of(std::vector<MissionItem> items) {
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int>(i + 1);
  Mission m;
  m.set_ways(std::move(items));
  return wp_rows::import_mission(m, false).rows;
}

class MissionStats : public ::testing::Test {
 protected:
  void SetUp() override { tovo_conf = TovoSettings::create(); }
  void TearDown() override {
    tovo_conf->set_p_distance(0);
    tovo_conf.reset();
  }
};

TEST_F(MissionStats, Labels) {
  struct Case {
    const char* name;
    std::vector<MissionItem> items;
    double leg_speed;
    const char* label;
  };
  const Case cases[] = {
      {"one point", {item(A::WAYPOINT, north(0))}, 5, "Path: 0m, fly: 00:00"},
      {"own speed",
       {item(A::WAYPOINT, north(0)), item(A::WAYPOINT, north(1000), 0, 500)},
       3,
       "Path: 1000m, fly: 03:23"},
      {"hold with speed",
       {item(A::WAYPOINT, north(0)), item(A::POSHOLD_TIME, north(1000), 0, 30, 200)},
       5,
       "Path: 1000m, fly: 08:23, loiter: 00:30"},
      {"hold keeps the speed before",
       {item(A::WAYPOINT, north(0)), item(A::WAYPOINT, north(1000), 0, 800),
        item(A::POSHOLD_TIME, north(2000), 0, 30)},
       3,
       "Path: 2000m, fly: 04:16, loiter: 00:30"},
      {"leg speed",
       {item(A::WAYPOINT, north(0)), item(A::WAYPOINT, north(1000))},
       4,
       "Path: 1000m, fly: 04:13"},
      // No speed anywhere (default-nav-speed 0): the legs take no time.
      {"zero speed",
       {item(A::WAYPOINT, north(0)), item(A::WAYPOINT, north(1000))},
       0,
       "Path: 1000m, fly: 00:03"},
      {"forever",
       {item(A::WAYPOINT, north(0)), item(A::WAYPOINT, north(1000)), item(A::JUMP, 0, 0, 1, -1)},
       5,
       "Indeterminate path"},
  };
  for (const auto& c : cases) {
    const auto rows = rows_of(c.items);
    const auto run = mission_stats::dry_run(rows, c.leg_speed, 0);
    EXPECT_EQ(mission_stats::label(rows.empty(), run), c.label) << c.name;
    if (!run.ok) {
      EXPECT_EQ(run.dist + run.time + run.loiter, 0) << c.name;
    }
  }
  EXPECT_EQ(mission_stats::label(true, {}), "Empty mission");
}

TEST_F(MissionStats, LegTextsAndTotalsInTheDisplayUnits) {
  const auto rows =
      rows_of({item(A::WAYPOINT, north(0)), item(A::WAYPOINT, north(1000), 0, 500), item(A::RTH)});
  // Half a nautical mile of extra legs from the markers.
  auto run = mission_stats::dry_run(rows, 3, 0.5);
  ASSERT_TRUE(run.measured);
  ASSERT_EQ(run.tips.size(), 2u);
  EXPECT_EQ(run.tips[0],
            (std::pair<size_t, std::string>{0, "Dist 0.0m\nto WP 2 => 1000.0m, 0° 200s"}));
  EXPECT_EQ(run.tips[1], (std::pair<size_t, std::string>{1, "Dist 1926.0m"}));
  EXPECT_NEAR(run.dist, 1926.0, 1e-6);
  // Feet apply at once, to the label and the texts.
  tovo_conf->set_p_distance(1);
  run = mission_stats::dry_run(rows, 3, 0);
  EXPECT_EQ(mission_stats::label(false, run), "Path: 3281ft, fly: 03:23");
  EXPECT_EQ(run.tips[0].second, "Dist 0.0ft\nto WP 2 => 3280.8ft, 0° 200s");
  // A single point touches no row.
  EXPECT_TRUE(mission_stats::dry_run(rows_of({item(A::WAYPOINT, 50, 0)}), 3, 0).tips.empty());
  EXPECT_EQ(mission_stats::show_time(3725), "62:05");
}

TEST_F(MissionStats, MarkerTips) {
  auto rows = rows_of({item(A::WAYPOINT, north(0)), item(A::SET_POI, north(500)),
                       item(A::WAYPOINT, north(1000)), item(A::JUMP, 0, 0, 1, 2), item(A::RTH),
                       item(A::WAYPOINT, north(2000))});
  const auto run = mission_stats::dry_run(rows, 5, 0);
  for (const auto& [row, text] : run.tips) rows[row].tip = text;
  using mission_stats::marker_tip;
  EXPECT_EQ(*marker_tip(rows, 2, 7, std::nullopt), "WP 2: Point of interest");
  // With the home hidden, no range line; the JUMP and what follows it.
  const std::string wp3 = *marker_tip(rows, 3, std::nullopt, std::nullopt);
  EXPECT_EQ(wp3.rfind("WP 3: Alt 20m ", 0), 0u) << wp3;
  EXPECT_EQ(wp3.find("Range"), std::string::npos);
  EXPECT_NE(wp3.find("\nJUMP to WP 1 repeat x2\nthen Return home"), std::string::npos) << wp3;
  EXPECT_TRUE(wp3.ends_with("\nthen Return home"));
  // The elevation (unless unknown) and the range from the shown mission home.
  EXPECT_EQ(*marker_tip(rows, 1, 12, geo::Position{north(-1000), 0}),
            "WP 1: Alt 20m  (amsl 12m) " + *rows[0].tip + "\nRange 1000.0m, bearing 0°");
  EXPECT_EQ(marker_tip(rows, 1, -99999, std::nullopt)->find("amsl"), std::string::npos);
  EXPECT_FALSE(marker_tip(rows, 9, std::nullopt, std::nullopt));
}

}  // namespace
