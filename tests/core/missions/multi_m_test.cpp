// SPDX-License-Identifier: GPL-3.0-or-later
// The mission set as the controller's flat waypoint list and back: numbering, the 165
// flags, the units, truncation, bounds, and the parameters that do not fit.
#include <gtest/gtest.h>

#include <vector>

#include "core/missions/multi_m.hpp"

namespace {

// Altitude is in whole metres here, so the default 50 becomes 5000 in the wire list. The point's
// number is left alone; mission() assigns it.
MissionItem item(MSPAction a, double lat, double lon, int alt = 50, int p1 = 0, int p2 = 0,
                 int p3 = 0, uint8_t flag = 0) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.alt = alt;
  it.param1 = p1;
  it.param2 = p2;
  it.param3 = p3;
  it.flag = flag;
  return it;
}

// Taken by value so the points can be renumbered and then moved in. Numbers from 1 upward
// overwrite whatever the items held.
Mission mission(std::vector<MissionItem> items) {
  Mission m;
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int32_t>(i + 1);
  m.set_ways(std::move(items));
  m.npoints = static_cast<uint32_t>(m.size());
  return m;
}

// Fields are in wire units, degrees times 10,000,000 and centimetres: 515000000 is 51.5 degrees
// and 12345 is 123.45 m.
MSP_WP wp(uint8_t no, uint8_t action, int32_t lat, int32_t lon, int32_t alt, uint8_t flag = 0) {
  MSP_WP w;
  w.wp_no = no;
  w.action = action;
  w.lat = lat;
  w.lon = lon;
  w.alt = alt;
  w.flag = flag;
  return w;
}

const auto WP = MSPAction::WAYPOINT;

TEST(MultiM, NumbersRunOnAcrossMissionsAndFlagEachLast) {
  const std::vector<Mission> set = {
      mission({item(WP, 1, 1), item(WP, 2, 2, 50, 0, 0, 0, MissionItem::FLAG_HOME),
               item(MSPAction::RTH, 0, 0)}),
      mission({item(WP, 3, 3), item(MSPAction::LAND, 4, 4)}),
  };
  // An index of -1 asks for the whole set, so 3 + 2 points come back as one list.
  auto all = multi_m::missonx_to_wps(set, -1);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ((*all)[i].wp_no, i + 1);
  EXPECT_EQ((*all)[1].flag, MissionItem::FLAG_HOME);  // a point's own flag stays
  EXPECT_EQ((*all)[2].flag, 165);
  EXPECT_EQ((*all)[4].flag, 165);
  EXPECT_EQ((*all)[0].flag, 0);
  EXPECT_EQ((*all)[0].alt, 5000);

  // A mission index counts from zero and picks that mission alone. Its numbering starts at 1 again
  // instead of carrying on at 4.
  auto second = multi_m::missonx_to_wps(set, 1);
  ASSERT_TRUE(second);
  ASSERT_EQ(second->size(), 2u);
  EXPECT_EQ((*second)[0].wp_no, 1);
  EXPECT_EQ((*second)[1].wp_no, 2);
  EXPECT_EQ((*second)[1].flag, 165);
  EXPECT_EQ((*second)[1].action, 8);

  // An empty set and an index past the end both give a present but empty list, which differs from
  // the missing value a refusal returns.
  EXPECT_TRUE(multi_m::missonx_to_wps({}, -1)->empty());
  EXPECT_TRUE(multi_m::missonx_to_wps(set, 5)->empty());
}

TEST(MultiM, CoordinatesTruncateWithoutLosingTheirLastUnit) {
  struct Case {
    double deg;
    int32_t e7;
  };
  const Case cases[] = {
      {-0.00000005, 0},
      {51.50000009, 515000000},
      {51.500004, 515000040},
      {-51.500004, -515000040},
      {0.0, 0},
      {179.9999999, 1799999999},
      {-179.9999999, -1799999999},
      {1e-7, 1},
      {-1e-7, -1},
  };
  // Truncation drops real fractions: 51.50000009 scales to 515000000.9 and gives 515000000, where
  // rounding would give 515000001. A product that lands a hair under a whole number must still
  // reach it, so 51.500004 has to give 515000040, not 515000039.
  for (const auto& c : cases) EXPECT_EQ(multi_m::to_e7(c.deg), c.e7) << c.deg;
  // Every integer written as text and read back survives.
  for (int32_t v : {515000039, 515000040, 515000041, -14260001, 1, -1, 899999999}) {
    // 515000039 becomes the text 51.5000039. For -1 the integer part is 0 and prints no minus
    // sign, so the factor at the end restores it; -14260001 already starts with -1 and needs none.
    const double deg = std::stod(std::to_string(v / 10000000) + "." +
                                 [&] {
                                   std::string s = std::to_string(std::abs(v) % 10000000);
                                   return std::string(7 - s.size(), '0') + s;
                                 }()) *
                       (v < 0 && v > -10000000 ? -1 : 1);
    EXPECT_EQ(multi_m::to_e7(deg), v) << v;
  }
}

TEST(MultiM, ParametersOutsideSixteenBitsRefuseNamingThePoint) {
  const std::vector<Mission> ok = {mission(
      {item(WP, 1, 1, 50, -1), item(MSPAction::JUMP, 0, 0, 0, 1, -1), item(WP, 1, 1, 0, 65535)})};
  auto wps = multi_m::missonx_to_wps(ok, -1);
  ASSERT_TRUE(wps);
  EXPECT_EQ((*wps)[1].p2, -1);
  // The cast compares the 16 bits, so 65535 matches even where a signed field would read -1.
  EXPECT_EQ(static_cast<uint16_t>((*wps)[2].p1), 65535);

  for (int bad : {65536, -32769, 100000}) {
    const std::vector<Mission> set = {mission({item(WP, 1, 1)}),
                                      mission({item(WP, 1, 1), item(WP, 2, 2, 50, 0, 0, bad)})};
    std::string error;
    EXPECT_FALSE(multi_m::missonx_to_wps(set, -1, &error)) << bad;
    // Mission and point both count from 1, the point within its own mission; in the flat list this
    // one would be point 3.
    EXPECT_NE(error.find("Mission 2, point 2"), std::string::npos) << error;
    EXPECT_NE(error.find(std::to_string(bad)), std::string::npos) << error;
  }
}

TEST(MultiM, ListSplitsAtEach165WithUnitsAndBounds) {
  const std::vector<MSP_WP> list = {
      wp(1, 1, 515000000, -1000000, 12345),
      wp(2, 5, 516000000, -900000, -150),
      wp(3, 4, 0, 0, 0, 165),
      wp(4, 7, 900000000, 900000000, 99900),  // SET_HEAD: no position
      wp(5, 1, 100000000, 200000000, 5000),
      wp(6, 6, 0, 0, 0),  // JUMP, no 165 at the end
  };
  // The 165 on the third entry closes the first mission, and the end of the list closes the
  // second.
  auto ms = multi_m::wps_to_missonx(list);
  ASSERT_EQ(ms.size(), 2u);
  ASSERT_EQ(ms[0].size(), 3u);
  EXPECT_EQ(ms[0].npoints, 3u);
  const auto a = ms[0].get_ways();
  EXPECT_EQ(a[0].no, 1);
  EXPECT_EQ(a[0].alt, 123);
  EXPECT_EQ(a[1].alt, -1);  // truncated toward zero
  EXPECT_DOUBLE_EQ(a[0].lat, 51.5);
  // The SET_POI widens the bounds, the RTH does not.
  EXPECT_DOUBLE_EQ(ms[0].maxy, 51.6);
  EXPECT_DOUBLE_EQ(ms[0].miny, 51.5);
  EXPECT_DOUBLE_EQ(ms[0].maxx, -0.09);
  EXPECT_DOUBLE_EQ(ms[0].minx, -0.1);
  EXPECT_EQ(ms[0].max_alt, 123);
  const auto b = ms[1].get_ways();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].no, 1);  // numbered within its mission
  EXPECT_EQ(b.back().flag, 165);
  EXPECT_DOUBLE_EQ(ms[1].maxy, 10.0);
  EXPECT_DOUBLE_EQ(ms[1].miny, 10.0);
  // Had SET_HEAD counted as a position, its 99900 would give 999 here and its 90 degrees would
  // stretch the bounds.
  EXPECT_EQ(ms[1].max_alt, 50);

  // Round trip: every integer comes back.
  auto again = multi_m::missonx_to_wps(ms, -1);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->size(), list.size());
  // Altitude and flag are not compared because they can change: 12345 comes back as 12300, and the
  // last point gains 165.
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ((*again)[i].lat, list[i].lat) << i;
    EXPECT_EQ((*again)[i].lon, list[i].lon) << i;
    EXPECT_EQ((*again)[i].action, list[i].action) << i;
  }
}

TEST(MultiM, PlaceholderRthCountsAsNoPoints) {
  EXPECT_EQ(multi_m::mission_point_count({}), 0u);
  const auto rth = item(MSPAction::RTH, 0, 0, 0, 0, 0, 0, 165);
  // A lone RTH flagged 165 as the whole set counts as nothing. Without the flag, or beside a
  // second mission, it counts.
  EXPECT_EQ(multi_m::mission_point_count(std::vector{mission({rth})}), 0u);
  auto unflagged = rth;
  unflagged.flag = 0;
  EXPECT_EQ(multi_m::mission_point_count(std::vector{mission({unflagged})}), 1u);
  EXPECT_EQ(multi_m::mission_point_count(std::vector{mission({item(WP, 1, 1)})}), 1u);
  EXPECT_EQ(multi_m::mission_point_count(std::vector{mission({rth}), mission({item(WP, 1, 1)})}),
            2u);
}

}  // namespace
