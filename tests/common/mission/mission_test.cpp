// SPDX-License-Identifier: GPL-3.0-or-later
// The mission model: defaults, clones, home items and bounds, the structure check, the
// walk that measures a mission, metadata, equality and the dump.
#include "mission/mission.hpp"

#include "mission_test_util.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using missiontest::build;
using missiontest::item;
using A = MSPAction;

namespace {

// One nautical mile north of the equator at longitude 0 is one minute of latitude.
constexpr double kOneNm = 1.0 / 60.0;

// Maximum bounds start at the lowest value and minimum bounds at the highest, so the first item
// with a position sets both. Likewise max_alt starts far below real altitudes. -1 stands for a
// figure not yet known.
TEST(Mission, NewMissionStartsUnknownWithReversedBounds) {
  Mission m;
  EXPECT_FALSE(m.version);
  EXPECT_EQ(m.maxy, -90.0);
  EXPECT_EQ(m.miny, 90.0);
  EXPECT_EQ(m.maxx, -180.0);
  EXPECT_EQ(m.minx, 180.0);
  EXPECT_EQ(m.distance, -1.0);
  EXPECT_EQ(m.nav_speed, -1.0);
  EXPECT_EQ(m.fly_time, -1);
  EXPECT_EQ(m.loiter_time, -1);
  EXPECT_EQ(m.max_alt, -2147483647);
  EXPECT_EQ(m.npoints, 0u);
  EXPECT_EQ(m.size(), 0u);
}

// A clone is not a fresh mission with items added: its distance and bounds are 0, not -1 and the
// reversed limits.
TEST(Mission, CloneKeepsOnlyItemsAndPointCount) {
  std::vector<MissionItem> items;
  for (int i = 0; i < 5; i++) items.push_back(item(A::WAYPOINT, 50 + i * 0.01, 1, 20));
  Mission m = build(items);
  m.distance = 1234;
  m.version = "v";
  m.zoom = 14;
  Mission c = Mission::new_clone(m);
  EXPECT_EQ(c.size(), 5u);
  EXPECT_EQ(c.npoints, 5u);
  // Holds although the distances are 1234 and 0, since is_equal does not look at them.
  EXPECT_TRUE(c.is_equal(m));
  EXPECT_EQ(c.distance, 0.0);
  EXPECT_EQ(c.maxy, 0.0);
  EXPECT_EQ(c.miny, 0.0);
  EXPECT_EQ(c.maxx, 0.0);
  EXPECT_EQ(c.minx, 0.0);
  EXPECT_EQ(c.zoom, 0u);
  EXPECT_FALSE(c.version);
}

TEST(Mission, WaypointAccessIgnoresIndexesOutOfRange) {
  Mission m = build({item(A::WAYPOINT, 1, 2), item(A::RTH, 0, 0)});
  ASSERT_TRUE(m.get_waypoint(1));
  EXPECT_TRUE(m.get_waypoint(1)->is(A::RTH));
  EXPECT_FALSE(m.get_waypoint(2));
  // Index 2 is one past the end of two items; the call changes nothing and does not append.
  m.set_waypoint(item(A::LAND, 3, 4), 2);
  EXPECT_EQ(m.size(), 2u);
  m.set_waypoint(item(A::LAND, 3, 4), 0);
  EXPECT_TRUE(m.get_waypoint(0)->is(A::LAND));
  // set_ways leaves the point count as it was.
  m.set_ways({item(A::WAYPOINT, 1, 1)});
  EXPECT_EQ(m.size(), 1u);
  // The count is still the 2 from build. update_meta is what brings it up to date, so size() and
  // npoints can differ after set_ways.
  EXPECT_EQ(m.npoints, 2u);
}

// check_wp_sanity changes the item it is given and grows the mission's bounds. An item without the
// home flag becomes home only if both coordinates are 0 and its action allows it, so 0,2 stays.
// With the flag, a zero latitude is filled alone: 0,3 becomes 51.5,3.
TEST(Mission, SanityCheckFillsHomeItemsAndGrowsBounds) {
  // lat, lon and flag are the expected values after the check; grows tells whether the position
  // counts towards the bounds.
  struct Case {
    const char* name;
    MissionItem in;
    double lat, lon;
    uint8_t flag;
    bool grows;
  };
  const Case cases[] = {
      {"waypoint at 0,0 becomes home", item(A::WAYPOINT, 0, 0), 51.5, -0.1, 72, true},
      {"poshold-time at 0,0 becomes home", item(A::POSHOLD_TIME, 0, 0), 51.5, -0.1, 72, true},
      {"land at 0,0 becomes home", item(A::LAND, 0, 0), 51.5, -0.1, 72, true},
      {"set-poi at 0,0 stays", item(A::SET_POI, 0, 0), 0, 0, 0, true},
      {"home flag fills zero latitude only", item(A::SET_POI, 0, 3, 0, 0, 0, 0, 72), 51.5, 3, 72,
       true},
      {"waypoint off 0,0 untouched", item(A::WAYPOINT, 0, 2), 0, 2, 0, true},
      {"rth has no bounds", item(A::RTH, 10, 10), 10, 10, 0, false},
      {"jump has no bounds", item(A::JUMP, 10, 10), 10, 10, 0, false},
      {"set-head has no bounds", item(A::SET_HEAD, 10, 10), 10, 10, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mission m;
    // y is latitude and x is longitude, here and in the bounds.
    m.homey = 51.5;
    m.homex = -0.1;
    // A copy, because the check edits its argument and the cases are const.
    MissionItem it = c.in;
    m.check_wp_sanity(it);
    EXPECT_EQ(it.lat, c.lat);
    EXPECT_EQ(it.lon, c.lon);
    EXPECT_EQ(it.flag, c.flag);
    if (c.grows) {
      // The bounds started reversed, so after one item the maximum and minimum both equal its
      // position, taken after any home fill.
      EXPECT_EQ(m.maxy, c.lat);
      EXPECT_EQ(m.miny, c.lat);
      EXPECT_EQ(m.maxx, c.lon);
      EXPECT_EQ(m.minx, c.lon);
    } else {
      // One latitude and one longitude bound still at their starting values stand for all four.
      EXPECT_EQ(m.maxy, -90.0);
      EXPECT_EQ(m.minx, 180.0);
    }
  }
}

// Jump targets count from 1. A jump may not be the first item, nor point at itself or a direct
// neighbour: the one in fourth place refuses 3, 4 and 5 but takes 1 and 2. The repeat count may be
// -1, for ever, but not lower. A waypoint, a timed hold or a landing can be a target; a set-poi or
// RTH cannot.
TEST(Mission, StructureCheckOfJumps) {
  auto wp = [](int i) { return item(A::WAYPOINT, 50 + i * 0.01, 1); };
  auto jump = [](int target, int repeat) { return item(A::JUMP, 0, 0, 0, target, repeat); };
  struct Case {
    const char* name;
    std::vector<MissionItem> items;
    // The item limit is inclusive: three items pass with 3 and fail with 2.
    size_t max;
    bool valid;
  };
  const Case cases[] = {
      {"empty", {}, 10, true},
      {"more items than allowed", {wp(1), wp(2), wp(3)}, 2, false},
      {"as many as allowed", {wp(1), wp(2), wp(3)}, 3, true},
      {"jump as first item", {jump(3, 1), wp(1), wp(2)}, 10, false},
      {"jump to the item before", {wp(1), wp(2), wp(3), jump(3, 1), wp(5)}, 10, false},
      {"jump to itself", {wp(1), wp(2), wp(3), jump(4, 1), wp(5)}, 10, false},
      {"jump to the item after", {wp(1), wp(2), wp(3), jump(5, 1), wp(5)}, 10, false},
      {"jump back two", {wp(1), wp(2), wp(3), jump(2, 1), wp(5)}, 10, true},
      {"jump back three", {wp(1), wp(2), wp(3), jump(1, 1), wp(5)}, 10, true},
      {"jump forward two", {wp(1), jump(4, 0), wp(3), wp(4)}, 10, true},
      {"jump to item 0", {wp(1), wp(2), wp(3), jump(0, 1)}, 10, false},
      {"jump beyond the end", {wp(1), wp(2), wp(3), jump(9, 1)}, 10, false},
      {"repeat for ever", {wp(1), wp(2), wp(3), jump(1, -1)}, 10, true},
      {"repeat -2", {wp(1), wp(2), wp(3), jump(1, -2)}, 10, false},
      {"target poshold-time",
       {wp(1), item(A::POSHOLD_TIME, 1, 1, 0, 5), wp(3), jump(2, 1)},
       10,
       true},
      {"target land", {item(A::LAND, 1, 1), wp(2), wp(3), jump(1, 1)}, 10, true},
      {"target set-poi", {item(A::SET_POI, 1, 1), wp(2), wp(3), jump(1, 1)}, 10, false},
      {"target rth", {wp(1), item(A::RTH, 0, 0), wp(3), wp(4), jump(2, 1)}, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mission m = build(c.items);
    EXPECT_EQ(m.is_valid(c.max), c.valid);
  }
}

// The walk follows items from the first, adding a leg between positions. A jump with repeat 2 over
// a and b gives the first leg, then back and forth twice: 1 + 2 * 2 = 5 miles. In the nested case
// the inner count starts afresh on each outer pass. RTH ends the walk without adding a leg home.
TEST(Mission, WalkMeasuresLegsJumpsAndLoiter) {
  const MissionItem a = item(A::WAYPOINT, 0, 0 + 1e-9);  // off 0,0 so it is no home item
  // One mile from a along the same meridian, so expected distances are whole numbers of miles.
  const MissionItem b = item(A::WAYPOINT, kOneNm, 1e-9);
  // ok is the expected return value. It is false for an empty mission and for an endless jump,
  // which have no distance to give, and both figures are then 0.
  struct Case {
    const char* name;
    std::vector<MissionItem> items;
    bool ok;
    double nm;  // expected distance in nautical miles
    int loiter;
  };
  const Case cases[] = {
      {"empty", {}, false, 0, 0},
      {"one item", {a}, true, 0, 0},
      {"two waypoints", {a, b}, true, 1, 0},
      {"jump repeated twice", {a, b, item(A::JUMP, 0, 0, 0, 1, 2)}, true, 5, 0},
      {"jump for ever", {a, b, item(A::JUMP, 0, 0, 0, 1, -1)}, false, 0, 0},
      {"rth ends the walk",
       {a, item(A::POSHOLD_TIME, kOneNm, 1e-9, 0, 30), item(A::RTH, 0, 0), a},
       true,
       1,
       30},
      {"set-head makes no leg", {a, item(A::SET_HEAD, 0, 0, 0, 90), b}, true, 1, 0},
      {"set-poi makes no leg", {a, item(A::SET_POI, 5, 5), b}, true, 1, 0},
      {"first poshold-time adds no loiter", {item(A::POSHOLD_TIME, 0, 1e-9, 0, 30), b}, true, 1, 0},
      {"land ends the walk with its leg", {a, item(A::LAND, kOneNm, 1e-9), a}, true, 1, 0},
      {"poshold-unlim ends the walk", {a, item(A::POSHOLD_UNLIM, kOneNm, 1e-9), a}, true, 1, 0},
      {"jump first takes its own position", {item(A::JUMP, 0, 1e-9, 0, 3, 1), b}, true, 1, 0},
      {"jump target beyond the end ends the walk",
       {a, b, item(A::JUMP, 0, 0, 0, 9, 1), a},
       true,
       1,
       0},
      {"jump target 0 ends the walk", {a, b, item(A::JUMP, 0, 0, 0, 0, 1), a}, true, 1, 0},
      // An outer loop repeats the inner loop fully each time:
      // a b (a b) [inner: b->a->b once more] then outer back to a.
      {"nested jumps",
       {a, b, item(A::JUMP, 0, 0, 0, 1, 1), item(A::JUMP, 0, 0, 0, 1, 1)},
       true,
       1 + 2 + 2 + 2,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mission m;
    m.set_ways(c.items);
    // Values no walk can give, so the checks show that both outputs are written, also when the
    // call returns false.
    double d = -5;
    int loiter = -5;
    EXPECT_EQ(m.calculate_distance(d, loiter), c.ok);
    // Distances come back in metres, at 1852 to the nautical mile, and are compared to within a
    // millimetre.
    EXPECT_NEAR(d, c.nm * 1852.0, 1e-3);
    EXPECT_EQ(loiter, c.loiter);
  }
}

// A repeat count below -1 used to loop for ever; now it falls through like an exhausted
// count, and a huge count stops at the step cap instead of holding the caller.
TEST(Mission, WalkAlwaysEnds) {
  const MissionItem a = item(A::WAYPOINT, 0, 1e-9);
  const MissionItem b = item(A::WAYPOINT, kOneNm, 1e-9);
  {
    Mission m;
    // The jump is not followed, so the walk goes a to b and on to the last a: two legs.
    m.set_ways({a, b, item(A::JUMP, 0, 0, 0, 1, -2), a});
    double d;
    int loiter;
    ASSERT_TRUE(m.calculate_distance(d, loiter));
    EXPECT_NEAR(d, 2 * 1852.0, 1e-3);
  }
  {
    Mission m;
    // Unlike -1 this count is finite, but the walk gives up with the same answer, false and zeros,
    // and no partial distance.
    m.set_ways({a, b, item(A::JUMP, 0, 0, 0, 1, 2147483647)});
    double d = -1;
    int loiter = -1;
    EXPECT_FALSE(m.calculate_distance(d, loiter));
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(loiter, 0);
  }
}

TEST(Mission, UpdateMetaMarksTheEndAndMeasures) {
  Mission m = build({item(A::WAYPOINT, 0, 1e-9, 10), item(A::WAYPOINT, kOneNm, 1e-9, 30),
                     item(A::WAYPOINT, 2 * kOneNm, 1e-9, 20)});
  EXPECT_EQ(m.npoints, 3u);
  EXPECT_EQ(m.ways().back().flag, MissionItem::FLAG_LAST);
  EXPECT_EQ(m.ways()[0].flag, 0);
  // Three points a mile apart make two legs.
  EXPECT_NEAR(m.distance, 2 * 1852.0, 1e-3);
  // The centre latitude, midway between 0 and two minutes.
  EXPECT_DOUBLE_EQ(m.cy, kOneNm);
  // The highest altitude is in the middle item, so taking the first or last would fail.
  EXPECT_EQ(m.max_alt, 30);

  // A known distance is kept.
  Mission k;
  // The two points below are a degree of latitude apart, about 111 km, so 77 can only be the value
  // set here.
  k.distance = 77;
  k.update_meta({item(A::WAYPOINT, 0, 1), item(A::WAYPOINT, 1, 1)});
  EXPECT_EQ(k.distance, 77.0);

  // No items: only the point count changes.
  m.update_meta({});
  EXPECT_EQ(m.npoints, 0u);
  // The old items stay, so npoints of 0 does not mean that the item list is empty.
  EXPECT_EQ(m.size(), 3u);
}

TEST(Mission, EqualityComparesItemsButNotFlags) {
  Mission a = build({item(A::WAYPOINT, 1, 2, 30), item(A::RTH, 0, 0)});
  Mission b = a;
  b.set_waypoint(item(A::WAYPOINT, 1, 2, 30, 0, 0, 0, 72), 0);
  auto w = *b.get_waypoint(0);
  // The replacement item came from the helper, not from build, so it is given the first item's
  // number. That leaves the flag as the only difference between the items.
  w.no = 1;
  b.set_waypoint(w, 0);
  // Mission figures such as the distance take no part in the comparison.
  b.distance = 99;
  EXPECT_TRUE(a.is_equal(b));

  Mission c = a;
  auto v = *c.get_waypoint(0);
  v.alt = 31;
  c.set_waypoint(v, 0);
  EXPECT_FALSE(a.is_equal(c));

  Mission d = build({item(A::WAYPOINT, 1, 2, 30)});
  // A mission that holds only the first item of the other is not equal to it.
  EXPECT_FALSE(a.is_equal(d));
  EXPECT_TRUE(Mission().is_equal(Mission()));
}

// Returns what dump prints, by way of a temporary file. The mission is not const because dump can
// store a speed in it.
std::string dump_text(Mission& m, size_t max) {
  std::FILE* f = std::tmpfile();
  m.dump(max, f);
  // Goes back to the start, which is also needed between writing to a stream and reading from it.
  std::rewind(f);
  std::string s;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  // Closing also removes the temporary file.
  std::fclose(f);
  return s;
}

TEST(Mission, DumpListsItemsAndFigures) {
  Mission m = build({item(A::WAYPOINT, 1.5, 2.25, 30), item(A::RTH, 0, 0)});
  m.version = "2.3";
  m.zoom = 12;
  m.distance = 1000;
  m.fly_time = 100;
  // With a speed of 0 dump works one out from distance and flight time, less 3 s for each item:
  // 1000 / (100 - 2 * 3) = 10.6 m/s.
  m.nav_speed = 0;
  // Flags print in hex, so the end mark on the last item shows as a5. The bounds come from the
  // waypoint alone, as RTH adds no position.
  const std::string expected =
      "Version: 2.3\n"
      "1 WAYPOINT 1.500000 2.250000 30 p1=0 p2=0 p3=0 flg=0\n"
      "2 RTH 0.000000 0.000000 0 p1=0 p2=0 p3=0 flg=a5\n"
      "lon (x)  min,max 2.250000 2.250000\n"
      "lat (y) min,max 1.500000 1.500000\n"
      "cy cx 1.500000 2.250000 12\n"
      "distance 1000.0 m\n"
      "flight time 100 s\n"
      "speed 10.6 m/s\n"
      "max altitude 30\n"
      "Mission is valid\n";
  EXPECT_EQ(dump_text(m, 10), expected);
  // The computed speed stays in the mission after the dump, unrounded.
  EXPECT_DOUBLE_EQ(m.nav_speed, 1000.0 / 94.0);
  // The limit goes to the structure check: two items are too many for 1.
  EXPECT_NE(dump_text(m, 1).find("Mission is invalid\n"), std::string::npos);
}

// A flight time that does not exceed the 3 s allowed per item leaves the speed unset
// instead of dividing by zero or going negative.
TEST(Mission, DumpComputesSpeedOnlyForAPositiveDivisor) {
  // Two items allow 6 s, so these flight times give divisors of 0 and -1.
  for (int fly : {6, 5}) {
    SCOPED_TRACE(fly);
    Mission m = build({item(A::WAYPOINT, 1, 1), item(A::WAYPOINT, 1.1, 1)});
    m.distance = 500;
    m.fly_time = fly;
    m.nav_speed = 0;
    std::string text = dump_text(m, 10);
    EXPECT_EQ(m.nav_speed, 0.0);
    EXPECT_NE(text.find("speed 0.0 m/s\n"), std::string::npos) << text;
  }
}

}  // namespace
