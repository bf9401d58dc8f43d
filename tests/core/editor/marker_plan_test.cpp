// SPDX-License-Identifier: GPL-3.0-or-later
// The markers' plan: glyphs and colours, path membership, the home leg's end, jump lines,
// the points of a mission picture, and the shape points of the range rings.
#include "core/editor/marker_plan.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/editor/shape_dialog.hpp"

using A = MSPAction;
using marker_plan::Rgba;

namespace {

WpRow row(A a, double p1 = 0, double p2 = 0, int flag = 0) {
  WpRow r;
  r.action = a;
  r.type = msp::get_wpname(a);
  r.lat = wp_rows::is_geographic(a) ? 50 : 0;
  r.lon = wp_rows::is_geographic(a) ? 1 : 0;
  r.int1 = p1;
  r.int2 = p2;
  r.flag = flag;
  return r;
}

// Rows numbered as the store numbers them.
std::vector<WpRow> numbered(std::vector<WpRow> rows) { return wp_rows::renumbered(rows); }

const marker_plan::Marker* marker_no(const marker_plan::Plan& p, int no) {
  for (const auto& m : p.markers)
    if (m.no == no) return &m;
  return nullptr;
}

}  // namespace

TEST(MarkerPlan, GlyphsAndColours) {
  struct Case {
    const char* name;
    std::vector<WpRow> rows;
    bool lands;
    int no;
    const char* text;
    Rgba colour;
  } cases[] = {
      {"plain", {row(A::WAYPOINT), row(A::WAYPOINT)}, false, 1, "WP 1", {0, 255, 255, 200}},
      {"before rth",
       {row(A::WAYPOINT), row(A::WAYPOINT), row(A::WAYPOINT), row(A::RTH)},
       false,
       3,
       "⏏WP 3",
       {0, 170, 255, 200}},
      {"before landing rth",
       {row(A::WAYPOINT), row(A::WAYPOINT), row(A::WAYPOINT), row(A::RTH, 1)},
       true,
       3,
       "▼WP 3",
       {0, 170, 255, 200}},
      {"timed waypoint",
       {row(A::WAYPOINT), row(A::WAYPOINT), row(A::WAYPOINT, 0, 5), row(A::RTH)},
       false,
       3,
       "◷ 3",
       {152, 70, 234, 200}},
      {"jump back",
       {row(A::WAYPOINT), row(A::WAYPOINT), row(A::SET_HEAD, 90), row(A::JUMP, 1, 1)},
       false,
       2,
       "⟲ 2",
       {237, 81, 215, 200}},
      {"jump forward",
       {row(A::WAYPOINT), row(A::WAYPOINT), row(A::SET_HEAD, 90), row(A::JUMP, 5, 1),
        row(A::WAYPOINT)},
       false,
       2,
       "⟳ 2",
       {237, 81, 215, 200}},
      {"poshold time before jump",
       {row(A::WAYPOINT), row(A::POSHOLD_TIME, 10), row(A::JUMP, 1, 1)},
       false,
       2,
       "◷ 2",
       {152, 70, 234, 200}},
      {"poshold", {row(A::POSHOLD_UNLIM)}, false, 1, "∞ 1", {76, 254, 0, 200}},
      {"poi", {row(A::SET_POI)}, false, 1, "⌘ 1", {255, 251, 43, 200}},
      {"land", {row(A::LAND)}, false, 1, "♜ 1", {255, 154, 240, 200}},
      {"unassigned", {row(A::WAYPOINT), row(A::WAYPOINT)}, false, 0, "?? ", {224, 224, 224, 200}},
      {"fly-by-home", {row(A::WAYPOINT, 0, 0, 72)}, false, 1, "WP 1", {0, 255, 255, 64}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = numbered(c.rows);
    if (c.no == 0) {
      rows[1] = WpRow{};  // a row without an action, as a click on the map may leave it
    }
    auto p = marker_plan::plan(rows, c.lands);
    const auto* m = marker_no(p, c.no);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->glyph.text, c.text);
    EXPECT_EQ(m->glyph.colour, c.colour);
    EXPECT_EQ(m->draggable, c.rows[0].flag != 72);
  }
  // The RTH and JUMP kinds of the table, for the markers drawn as such.
  EXPECT_EQ(marker_plan::text_for(A::RTH, "", false, false, false, true).text, "▼ ");
  EXPECT_EQ(marker_plan::text_for(A::RTH, "", false, false, false, false).colour,
            (Rgba{255, 0, 0, 200}));
  EXPECT_EQ(marker_plan::text_for(A::SET_HEAD, "4", false, false, false, false).text, "⌘ 4");
}

TEST(MarkerPlan, PathAndModifierRows) {
  // W1 POI2 W3 SET_HEAD4 POSHOLD5 W6 RTH7 W8 JUMP9
  auto rows = numbered({row(A::WAYPOINT), row(A::SET_POI), row(A::WAYPOINT), row(A::SET_HEAD, 9),
                        row(A::POSHOLD_UNLIM), row(A::WAYPOINT), row(A::RTH), row(A::WAYPOINT),
                        row(A::JUMP, 1, 1)});
  auto p = marker_plan::plan(rows, false);
  std::vector<int> nos, path;
  for (const auto& m : p.markers) {
    nos.push_back(m.no);
    if (m.on_path) path.push_back(m.no);
  }
  EXPECT_EQ(nos, (std::vector<int>{1, 2, 3, 5, 6, 8}));
  EXPECT_EQ(path, (std::vector<int>{1, 3, 5}));
  // The home leg meets the last path node; the marker before the RTH drags its end.
  ASSERT_TRUE(p.rth_node);
  EXPECT_EQ(p.markers[*p.rth_node].no, 5);
  EXPECT_TRUE(marker_no(p, 6)->moves_rth);
  EXPECT_FALSE(marker_no(p, 5)->moves_rth);
  // An RTH with no path node before it has no home leg.
  auto lone = numbered({row(A::SET_POI), row(A::RTH)});
  EXPECT_FALSE(marker_plan::plan(lone, false).rth_node);
  // Rows after a LAND are off the path too.
  auto land = numbered({row(A::WAYPOINT), row(A::LAND), row(A::WAYPOINT)});
  auto lp = marker_plan::plan(land, false);
  EXPECT_TRUE(lp.markers[1].on_path);
  EXPECT_FALSE(lp.markers[2].on_path);
}

TEST(MarkerPlan, JumpLines) {
  struct Case {
    const char* name;
    std::vector<WpRow> rows;
    std::vector<marker_plan::JumpLine> lines;
  } cases[] = {
      {"back",
       {row(A::WAYPOINT), row(A::WAYPOINT), row(A::WAYPOINT), row(A::JUMP, 1, 2)},
       {{3, 1, true}}},
      {"over a set head",
       {row(A::WAYPOINT), row(A::WAYPOINT), row(A::SET_HEAD, 5), row(A::JUMP, 1, 2)},
       {{2, 1, true}}},
      {"forward",
       {row(A::WAYPOINT), row(A::JUMP, 3, 1), row(A::WAYPOINT), row(A::WAYPOINT)},
       {{1, 3, false}}},
      {"to no marker", {row(A::WAYPOINT), row(A::WAYPOINT), row(A::JUMP, 9, 1)}, {}},
      {"from nothing", {row(A::JUMP, 1, 1), row(A::WAYPOINT)}, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(marker_plan::plan(numbered(c.rows), false).jumps, c.lines);
  }
}

TEST(MarkerPlan, MissionPicturePoints) {
  auto it = [](A a, double lat, int no) {
    MissionItem i;
    i.action = static_cast<int>(a);
    i.lat = lat;
    i.lon = 1;
    i.no = no;
    return i;
  };
  Mission m;
  m.set_ways({it(A::WAYPOINT, 50, 1), it(A::RTH, 0, 2), it(A::WAYPOINT, 51, 3), it(A::JUMP, 0, 4),
              it(A::SET_POI, 52, 5), it(A::SET_HEAD, 0, 6)});
  auto pts = marker_plan::temp_points(m, geo::Position{49, 2});
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[0].colour, marker_plan::kMissionHomeColour);
  EXPECT_EQ(pts[1].colour, (Rgba{0, 170, 255, 255}));   // a waypoint followed by RTH
  EXPECT_EQ(pts[2].colour, (Rgba{237, 81, 215, 255}));  // followed by JUMP
  EXPECT_EQ(pts[3].colour, (Rgba{255, 251, 43, 255}));  // followed by SET_HEAD
  // A modifier with nothing before it is ignored; one numbered below 1 is drawn.
  Mission lone;
  lone.set_ways({it(A::RTH, 0, 1), it(A::JUMP, 0, 0)});
  auto lp = marker_plan::temp_points(lone, std::nullopt);
  ASSERT_EQ(lp.size(), 1u);
  EXPECT_EQ(lp[0].colour, (Rgba{237, 81, 215, 255}));
}

TEST(ShapePoints, BearingsAndRadius) {
  struct Case {
    int n, dir;
    double start;
    std::vector<double> bearings;
  } cases[] = {
      {4, 1, 0, {0, 90, 180, 270, 0}},
      {4, -1, 0, {0, 270, 180, 90, 0}},
      {3, 1, 350, {350, 110, 230, 350}},
      {1, 1, 45, {45, 45}},
  };
  for (const auto& c : cases) {
    auto pts = ShapeDialog::mkshape(c.n, c.dir, 50, 1, 100, c.start);
    ASSERT_EQ(pts.size(), c.bearings.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i].bearing, c.bearings[i], 1e-9) << i;
      EXPECT_EQ(pts[i].no, static_cast<int>(i));
      EXPECT_NEAR(marker_plan::leg_nm({50, 1}, {pts[i].lat, pts[i].lon}) * 1852, 100, 0.01);
    }
    EXPECT_NEAR(pts.front().lat, pts.back().lat, 1e-12);
    EXPECT_NEAR(pts.front().lon, pts.back().lon, 1e-12);
  }
  // The ring of 36 points closes on its 37th.
  EXPECT_EQ(ShapeDialog::mkshape(36, 1, 50, 1, 300, 0).size(), 37u);
  // No points rather than a division by zero.
  EXPECT_TRUE(ShapeDialog::mkshape(0, 1, 50, 1, 100, 0).empty());
  EXPECT_TRUE(ShapeDialog::mkshape(-2, 1, 50, 1, 100, 0).empty());
}
