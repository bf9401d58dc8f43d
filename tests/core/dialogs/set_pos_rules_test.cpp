// SPDX-License-Identifier: GPL-3.0-or-later
// The position dialog's answer: the blank split of a latitude entry holding both values,
// the zoom of the chosen place, and the list with "Default" first.
#include "core/dialogs/set_pos_rules.hpp"

#include <gtest/gtest.h>

#include "base/tovo_settings.hpp"

TEST(SetPosRules, OneEntryHoldingBothValuesSplitsAtASingleBlank) {
  const std::vector<Places::PosItem> list = {{"Default", 1, 2, -1}, {"Field", 3, 4, 15}};
  auto p = set_pos::answer("51.5 -0.12", "", 0, list);
  EXPECT_DOUBLE_EQ(p.lat, 51.5);
  EXPECT_DOUBLE_EQ(p.lon, -0.12);
  EXPECT_EQ(p.zoom, -1);

  // A double blank gives three parts: no split, the latitude reads its leading number.
  p = set_pos::answer("51.5  -0.12", "", 0, list);
  EXPECT_DOUBLE_EQ(p.lat, 51.5);
  EXPECT_DOUBLE_EQ(p.lon, 0.0);

  // With a longitude typed, the latitude entry is not split.
  p = set_pos::answer("51.5 -0.12", "7", 1, list);
  EXPECT_DOUBLE_EQ(p.lon, 7.0);
  EXPECT_EQ(p.zoom, 15);

  p = set_pos::answer("51:30:00.0N", "000:07:12.0W", -1, list);
  EXPECT_NEAR(p.lat, 51.5, 1e-9);
  EXPECT_NEAR(p.lon, -0.12, 1e-9);
  EXPECT_EQ(p.zoom, -1);
}

TEST(SetPosRules, DefaultComesFirstAndNamesFindTheFirstEqual) {
  TovoSettings s;
  s.set_latitude(50.25);
  s.set_longitude(-1.5);
  auto list = set_pos::place_list(s, {{"Field", 3, 4, 15}, {"Field", 5, 6, 10}});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (Places::PosItem{"Default", 50.25, -1.5, -1}));
  EXPECT_EQ(set_pos::find(list, "Field")->lat, 3);
  EXPECT_FALSE(set_pos::find(list, "Nowhere"));
  EXPECT_EQ(set_pos::texts_for(list[0], true).lat, "50:15:00.0N");
  EXPECT_EQ(set_pos::texts_for(list[0], false).lon, "-1.500000");
}
