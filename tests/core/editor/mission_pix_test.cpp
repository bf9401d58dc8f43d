// SPDX-License-Identifier: GPL-3.0-or-later
// Where mission pictures are cached, the snapshot's size and the thumbnail's track.
#include "core/editor/mission_pix.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include "editor_rows.hpp"

using A = MSPAction;
using editor_rows::item;
using editor_rows::mission;

TEST(MissionPix, OneBaseNameSharesItsPicture) {
  const std::string dir = "/cache/tovo";
  const auto m = mission_pix::cached_mission_image("/home/u/a.mission", dir);
  EXPECT_EQ(mission_pix::cached_mission_image("/home/u/a.json", dir), m);
  EXPECT_EQ(mission_pix::cached_mission_image("/home/u/a.xml", dir), m);
  EXPECT_NE(mission_pix::cached_mission_image("/home/u/a", dir), m);
  // The MD5 of the text, lower-case hexadecimal.
  EXPECT_EQ(mission_pix::cached_mission_image("a", dir),
            "/cache/tovo/0cc175b9c0f1b6a831c399e269772661.png");
  // The default folder is made in the user's cache folder.
  const auto def = mission_pix::cached_mission_image("x.mission");
  const std::string folder = std::string(g_get_user_cache_dir()) + "/tovo";
  EXPECT_EQ(def.rfind(folder + "/", 0), 0u);
  EXPECT_TRUE(g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR));
}

TEST(MissionPix, SnapshotSizeAlongTheLongerSide) {
  struct Case {
    int w, h, ww, wh;
  } cases[] = {{800, 600, 256, 192}, {600, 800, 192, 256}, {500, 500, 256, 256}};
  for (const auto& c : cases) {
    auto s = mission_pix::snapshot_size(c.w, c.h);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, c.ww);
    EXPECT_EQ(s->height, c.wh);
  }
  EXPECT_FALSE(mission_pix::snapshot_size(0, 600));
  EXPECT_FALSE(mission_pix::snapshot_size(800, 0));
}

TEST(FlatEarth, TrackOfTheLongestMission) {
  const auto line = mission({item(A::WAYPOINT, 50, 1, 0, 0), item(A::WAYPOINT, 50.01, 1, 0, 0),
                             item(A::WAYPOINT, 50.02, 1, 0, 0)});
  // Along one meridian: no x extent, the width rounds to 0.
  EXPECT_FALSE(flat_earth::track(line));
  EXPECT_FALSE(flat_earth::track(mission({item(A::WAYPOINT, 50, 1, 0, 0)})));
  // Only RTH and a point of interest: nothing drawn.
  EXPECT_FALSE(
      flat_earth::track(mission({item(A::SET_POI, 50, 1, 0, 0), item(A::RTH, 0, 0, 0, 0)})));

  const auto box = mission({item(A::SET_POI, 49, 0, 0, 0), item(A::WAYPOINT, 50, 1, 0, 0),
                            item(A::POSHOLD_TIME, 50.01, 1.02, 0, 0), item(A::RTH, 0, 0, 0, 0)});
  auto t = flat_earth::track(box);
  ASSERT_TRUE(t);
  // Wider than high: 256 across; the first drawn point is at the left, the higher one at
  // the top.
  EXPECT_EQ(t->width, 256);
  EXPECT_GT(t->height, 0);
  EXPECT_LT(t->height, 256);
  ASSERT_EQ(t->points.size(), 2u);
  EXPECT_DOUBLE_EQ(t->points[0].first, 0);
  EXPECT_NEAR(t->points[0].second, t->height, 0.5);
  EXPECT_DOUBLE_EQ(t->points[1].first, 256);
  EXPECT_DOUBLE_EQ(t->points[1].second, 0);

  std::vector<Mission> set{mission(std::vector<MissionItem>(4, item(A::WAYPOINT, 50, 1, 0, 0))),
                           mission(std::vector<MissionItem>(6, item(A::WAYPOINT, 50, 1, 0, 0)))};
  EXPECT_EQ(flat_earth::longest(set), &set[1]);
  set[1] = mission(std::vector<MissionItem>(4, item(A::WAYPOINT, 50, 1, 0, 0)));
  EXPECT_EQ(flat_earth::longest(set), &set[0]);
  EXPECT_EQ(flat_earth::longest({}), nullptr);
}
