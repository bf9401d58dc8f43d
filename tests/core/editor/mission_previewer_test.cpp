// SPDX-License-Identifier: GPL-3.0-or-later
// The previewer's walk: the legs of a check pass for repeats, RTH, holds and first points,
// malformed jumps and nested repeats; flying passes with the 20 ms pause replaced by a
// counter, so steps and pauses are counted without a clock.
#include "core/editor/mission_previewer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "base/geo.hpp"

using A = MSPAction;
using Leg = std::pair<int, int>;

namespace {

// Metres north of 50°N 0°E: a minute of arc is a nautical mile on this earth.
double north(double metres) { return 50.0 + metres / geo::METRES_PER_NM / 60.0; }

MissionItem item(A a, double lat = 0, double lon = 0, int p1 = 0, int p2 = 0) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.param1 = p1;
  it.param2 = p2;
  return it;
}

Mission mission(std::vector<MissionItem> items) {
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int>(i + 1);
  Mission m;
  m.set_ways(std::move(items));
  return m;
}

const MissionItem wp1 = item(A::WAYPOINT, north(0), 0), wp2 = item(A::WAYPOINT, north(1000), 0);
const HomePos home{north(-500), 0, true};

struct Case {
  const char* name;
  std::vector<MissionItem> items;
  HomePos home;
  std::vector<Leg> legs;
  bool indet;
};

class CheckPass : public ::testing::TestWithParam<Case> {};

TEST_P(CheckPass, Legs) {
  MissionPreviewer p;
  const auto legs = p.check_mission(mission(GetParam().items), GetParam().home);
  std::vector<Leg> got;
  for (const auto& l : legs) got.emplace_back(l.from, l.to);
  EXPECT_EQ(got, GetParam().legs);
  EXPECT_EQ(p.get_indet(), GetParam().indet);
  if (!legs.empty()) {
    EXPECT_DOUBLE_EQ(legs.back().dist, p.dist);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, CheckPass,
    ::testing::Values(
        Case{
            "JumpOnce", {wp1, wp2, item(A::JUMP, 0, 0, 1, 1)}, {}, {{0, 1}, {1, 0}, {0, 1}}, false},
        Case{"JumpNone", {wp1, wp2, item(A::JUMP, 0, 0, 1, 0)}, {}, {{0, 1}}, false},
        Case{"JumpForever", {wp1, wp2, item(A::JUMP, 0, 0, 1, -1)}, {}, {{0, 1}}, true},
        Case{"RthHome",
             {wp1, wp2, item(A::RTH), item(A::WAYPOINT, north(3000), 0)},
             home,
             {{-1, 0}, {0, 1}, {1, -1}},
             false},
        Case{"RthNoHome", {wp1, wp2, item(A::RTH), wp1}, {}, {{0, 1}}, false},
        Case{"OnePoint", {wp1}, {}, {}, false}, Case{"Empty", {}, {}, {}, false},
        Case{"EmptyWithHome", {}, home, {}, false},
        Case{"PoiFirst", {item(A::SET_POI, north(0), 0), wp2}, {}, {{0, 1}}, false},
        Case{"ModifiersNoLegs",
             {wp1, item(A::SET_POI, north(500), 0), item(A::SET_HEAD, 0, 0, 90), wp2},
             {},
             {{0, 3}},
             false},
        // Malformed jumps end the walk: a target below 1, past the end, a count below -1.
        Case{"JumpTargetZero", {wp1, wp2, item(A::JUMP, 0, 0, 0, 1), wp1}, {}, {{0, 1}}, false},
        Case{"JumpPastEnd", {wp1, wp2, item(A::JUMP, 0, 0, 9, 1), wp1}, {}, {{0, 1}}, false},
        Case{"JumpCountBelow", {wp1, wp2, item(A::JUMP, 0, 0, 1, -2), wp1}, {}, {{0, 1}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissionPreviewer, NestedRepeatsEndAsIndeterminate) {
  // 30000 x 30000 repeats would be 9e8 visits and as many legs.
  MissionPreviewer p;
  const auto legs = p.check_mission(
      mission({wp1, wp2, item(A::JUMP, 0, 0, 1, 30000), item(A::JUMP, 0, 0, 1, 30000)}), {});
  EXPECT_TRUE(p.get_indet());
  EXPECT_LE(legs.size(), Mission::MAX_WALK_STEPS);
}

TEST(MissionPreviewer, HoldsAddDistanceOnlyForFixedWingAfterFiveSeconds) {
  for (int t : {5, 6}) {
    for (bool mr : {false, true}) {
      MissionPreviewer p;
      p.is_mr = mr;
      p.check_mission(mission({wp1, item(A::POSHOLD_TIME, north(1000), 0, t)}), {});
      EXPECT_NEAR(p.dist, 1000 + (t > 5 && !mr ? t * 10.0 : 0), 1e-6) << t << mr;
    }
  }
  MissionPreviewer unlim;
  unlim.check_mission(mission({wp1, item(A::POSHOLD_UNLIM, north(1000), 0), wp1}), {});
  EXPECT_NEAR(unlim.dist, 2000, 1e-6);
}

// A flying pass on the thread, the pause counted instead of slept.
struct Flight {
  std::shared_ptr<MissionPreviewer> p = std::make_shared<MissionPreviewer>();
  std::vector<std::array<double, 3>> events;
  std::atomic<int> pauses{0}, done{0};
  Flight() {
    p->set_pause([this] { ++pauses; });
    p->signal_mission_replay_event().connect([this](double lat, double lon, double c) {
      events.push_back({lat, lon, c});
    });
    p->signal_mission_replay_done().connect([this] { ++done; });
  }
  void fly(const Mission& m, const HomePos& h = {}) { p->run_mission(m, h).join(); }
};

TEST(MissionPreviewer, FliesInStepsOfAFifthOfItsSpeed) {
  // 3000 m measured: 10 m/s, 1500 steps of 2 m, each output followed by one pause.
  Flight f;
  f.fly(mission({wp1, item(A::WAYPOINT, north(3000), 0)}));
  EXPECT_NEAR(f.p->speed, 10.0, 1e-9);
  ASSERT_EQ(f.events.size(), 1500u);
  EXPECT_EQ(f.pauses.load(), 1500);
  EXPECT_EQ(f.done.load(), 1);
  EXPECT_NEAR(f.events[0][0], north(2), 1e-9);
  EXPECT_NEAR(f.events.back()[0], north(3000), 1e-6);
  EXPECT_NEAR(f.events[0][2], 0.0, 1e-9);

  // 300 m: 2.5 + 0.75 = 3.25 m/s.
  Flight g;
  g.fly(mission({wp1, item(A::WAYPOINT, north(300), 0)}));
  EXPECT_NEAR(g.p->speed, 3.25, 1e-9);
  EXPECT_EQ(g.events.size(), static_cast<size_t>(std::lround(5 * 300 / 3.25)));
}

TEST(MissionPreviewer, HeadingModesSteerTheCourse) {
  const auto east = item(A::WAYPOINT, north(0), 0.02);
  // SET_HEAD 0 while flying east: every course 0 from then on.
  Flight fixed;
  fixed.fly(mission({wp1, item(A::SET_HEAD, 0, 0, 0), east}));
  ASSERT_FALSE(fixed.events.empty());
  for (const auto& e : fixed.events) EXPECT_EQ(e[2], 0.0);
  // 360 and -1 are no heading: the leg's own course (east), also after a fixed one.
  for (int h : {360, -1}) {
    Flight none;
    none.fly(mission({wp1, item(A::SET_HEAD, 0, 0, 0), item(A::SET_HEAD, 0, 0, h), east}));
    ASSERT_FALSE(none.events.empty()) << h;
    EXPECT_NEAR(none.events[0][2], 90.0, 0.1) << h;
  }
  // A POI north of the leg: courses point at it.
  Flight poi;
  poi.fly(mission({wp1, item(A::SET_POI, north(5000), 0.01), east}));
  const auto& mid = poi.events[poi.events.size() / 2];
  EXPECT_NEAR(mid[2], geo::csedist(mid[0], mid[1], north(5000), 0.01).course, 1e-9);
}

TEST(MissionPreviewer, HoldsStandStillOrCircle) {
  const Mission m = mission({wp1, item(A::POSHOLD_TIME, north(1000), 0, 22)});
  Flight mr;
  mr.p->is_mr = true;
  mr.fly(m);
  // 1000 m at 5 m/s: 1000 steps, then 22 / 5 s of pauses (220) without outputs.
  ASSERT_EQ(mr.events.size(), 1000u);
  EXPECT_EQ(mr.pauses.load(), 1000 + 220);

  Flight fw;
  fw.fly(m);
  // The check pass adds 220 m of loiter: 1220 m at 2.5 + 1220 / 400 m/s; the leg to the
  // circle (35 m), then int(22 * 360 / 21.99 / 5) = 72 steps of 5°.
  EXPECT_NEAR(fw.p->speed, 1220.0 / 3000 * 7.5 + 2.5, 1e-9);
  const double speed = fw.p->speed;
  const size_t leg = std::lround(5 * 1000 / speed), out = std::lround(5 * 35 / speed);
  ASSERT_EQ(fw.events.size(), leg + out + 72);
  for (size_t i = leg + out; i < fw.events.size(); ++i) {
    const auto& e = fw.events[i];
    EXPECT_NEAR(geo::csedist(north(1000), 0, e[0], e[1]).distance * geo::METRES_PER_NM, 35, 1e-3);
  }
}

TEST(MissionPreviewer, AStopEndsTheFlightWithOneDone) {
  // Stopped before the thread starts: nothing flown, one "done".
  Flight before;
  before.p->stop();
  before.fly(mission({wp1, wp2}));
  EXPECT_TRUE(before.events.empty());
  EXPECT_EQ(before.done.load(), 1);
  // A loop for ever, stopped from inside after 100 positions.
  Flight loop;
  loop.p->signal_mission_replay_event().connect([&](double, double, double) {
    if (loop.events.size() == 100) loop.p->stop();
  });
  loop.fly(mission({wp1, wp2, item(A::JUMP, 0, 0, 1, -1)}));
  EXPECT_EQ(loop.events.size(), 100u);
  EXPECT_EQ(loop.done.load(), 1);
  // A single point and no home: nothing flown.
  Flight one;
  one.fly(mission({wp1}));
  EXPECT_TRUE(one.events.empty());
  EXPECT_EQ(one.done.load(), 1);
}

}  // namespace
