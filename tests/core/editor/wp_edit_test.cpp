// SPDX-License-Identifier: GPL-3.0-or-later
// The "Edit WP" hand-over over rows: the item handed to the dialog, the answer applied back
// (modifier rows ticked and unticked, no change, the home's position), JUMP values the list
// refuses, and the dialog's number readers in two locales.
#include "core/editor/wp_edit.hpp"

#include <gtest/gtest.h>

#include <clocale>

#include "base/tovo_settings.hpp"

using A = MSPAction;

namespace {

MissionItem item(A a, double lat = 0, double lon = 0, int p1 = 0, int p2 = 0) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.alt = wp_rows::is_modifier(a) ? 0 : 30;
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

std::vector<A> actions(const std::vector<WpRow>& rows) {
  std::vector<A> v;
  for (const auto& r : rows) v.push_back(r.action);
  return v;
}

class WpEdit : public ::testing::Test {
 protected:
  void SetUp() override { tovo_conf = TovoSettings::create(); }
  void TearDown() override { tovo_conf.reset(); }
};

TEST_F(WpEdit, HandsOverThePointWithItsModifiers) {
  const auto rows = rows_of({item(A::WAYPOINT, 50, 1, 500), item(A::WAYPOINT, 50.1, 1),
                             item(A::JUMP, 0, 0, 1, 3), item(A::RTH, 0, 0, 1)});
  const EditItem e = wp_edit::hand_over(rows, 1, 12, -99999);
  EXPECT_EQ(e.optional, 6);
  EXPECT_EQ(e.jump_wp, 1);
  EXPECT_EQ(e.jump_count, 3);
  EXPECT_EQ(e.rth_land, 1);
  EXPECT_EQ(e.no, 2);
  EXPECT_EQ(e.alt, 30);
  EXPECT_EQ(e.elevation, 12);
  EXPECT_EQ(e.action, 1);
  // The first point: its own speed, no modifiers.
  const EditItem first = wp_edit::hand_over(rows, 0, -99999, -99999);
  EXPECT_DOUBLE_EQ(first.p1, 5.0);
  EXPECT_EQ(first.optional, 0);
}

TEST_F(WpEdit, AppliesTheAnswer) {
  const auto rows = rows_of({item(A::WAYPOINT, 50, 1), item(A::WAYPOINT, 50.1, 1),
                             item(A::JUMP, 0, 0, 1, 2), item(A::WAYPOINT, 50.2, 1)});
  int lastid = 4;
  const EditItem handed = wp_edit::hand_over(rows, 1, -99999, -99999);
  // No change: the rows stay, nothing renumbered.
  auto same = wp_edit::apply(rows, 1, handed, handed, {}, lastid);
  EXPECT_EQ(same.rows, rows);
  EXPECT_FALSE(same.renumber);
  // Unticking the JUMP deletes its row.
  EditItem a = handed;
  a.optional = 0;
  auto r = wp_edit::apply(rows, 1, handed, a, {}, lastid);
  EXPECT_EQ(actions(r.rows), (std::vector<A>{A::WAYPOINT, A::WAYPOINT, A::WAYPOINT}));
  EXPECT_TRUE(r.renumber);
  // Ticking SET_HEAD on a point followed by a JUMP and nothing else puts its row directly
  // after the point, before the JUMP.
  const auto last =
      rows_of({item(A::WAYPOINT, 50, 1), item(A::WAYPOINT, 50.1, 1), item(A::JUMP, 0, 0, 1, 2)});
  int last_id = 3;
  a = wp_edit::hand_over(last, 1, -99999, -99999);
  const EditItem last_handed = a;
  a.optional |= static_cast<uint8_t>(WPEditMask::SETHEAD);
  a.heading = 270;
  r = wp_edit::apply(last, 1, last_handed, a, {}, last_id);
  EXPECT_EQ(actions(r.rows), (std::vector<A>{A::WAYPOINT, A::WAYPOINT, A::SET_HEAD, A::JUMP}));
  EXPECT_DOUBLE_EQ(r.rows[2].int1, 270);
  EXPECT_EQ(last_id, 4);
  // The position from home, the action and the values.
  a = handed;
  a.flag = MissionItem::FLAG_HOME;
  a.action = static_cast<int>(A::POSHOLD_TIME);
  a.p1 = 30;
  a.p2 = 2.5;
  r = wp_edit::apply(rows, 1, handed, a, geo::Position{49.5, 0.5}, lastid);
  EXPECT_EQ(r.rows[1].type, "POSHOLD_TIME");
  EXPECT_EQ(r.rows[1].flag, 72);
  EXPECT_DOUBLE_EQ(r.rows[1].lat, 49.5);
  EXPECT_DOUBLE_EQ(r.rows[1].int2, 2.5);
  EXPECT_TRUE(r.renumber);
  // Without a mission home the flagged point keeps its own position.
  r = wp_edit::apply(rows, 1, handed, a, std::nullopt, lastid);
  EXPECT_EQ(r.rows[1].flag, 72);
  EXPECT_DOUBLE_EQ(r.rows[1].lat, 50.1);
  EXPECT_DOUBLE_EQ(r.rows[1].lon, 1);
}

// With row numbers taken before the RTH row was added, unticking a trailing JUMP while
// ticking RTH deleted the new RTH and kept the JUMP.
TEST_F(WpEdit, UntickedRowsGoByRowNotByNumber) {
  const auto rows =
      rows_of({item(A::WAYPOINT, 50, 1), item(A::WAYPOINT, 50.1, 1), item(A::JUMP, 0, 0, 1, 1)});
  int lastid = 3;
  const EditItem handed = wp_edit::hand_over(rows, 1, -99999, -99999);
  EditItem a = handed;
  a.optional = static_cast<uint8_t>(WPEditMask::RTH);
  const auto r = wp_edit::apply(rows, 1, handed, a, {}, lastid);
  EXPECT_EQ(actions(r.rows), (std::vector<A>{A::WAYPOINT, A::WAYPOINT, A::RTH}));
}

TEST_F(WpEdit, RefusesAJumpTheListRefuses) {
  const auto rows = rows_of({item(A::WAYPOINT, 50, 1), item(A::WAYPOINT, 50.1, 1),
                             item(A::WAYPOINT, 50.2, 1), item(A::JUMP, 0, 0, 1, 1)});
  int lastid = 4;
  const EditItem handed = wp_edit::hand_over(rows, 2, -99999, -99999);
  struct Case {
    int target, count;
    bool ok;
  } cases[] = {{1, 1, true},  {3, 1, false}, {0, 1, false},
               {9, 1, false}, {1, -1, true}, {1, -2, false}};
  for (const auto& c : cases) {
    EditItem a = handed;
    a.jump_wp = c.target;
    a.jump_count = c.count;
    const auto r = wp_edit::apply(rows, 2, handed, a, {}, lastid);
    EXPECT_EQ(!r.refused, c.ok) << c.target << " " << c.count;
    if (!c.ok) {
      EXPECT_EQ(r.rows, rows);
    }
  }
}

// The JUMP is checked at the number it will have: a SET_HEAD ticked or unticked in the same
// answer moves it by one.
TEST_F(WpEdit, AJumpIsCheckedWhereItWillStand) {
  const auto wp = [](double lat) { return item(A::WAYPOINT, lat, 1); };
  // WP3 with SET_HEAD (4) and JUMP (5) to 1: unticking SET_HEAD and aiming the JUMP at 3
  // puts it at 4, next to its target.
  const auto with_head = rows_of({wp(50), wp(50.1), wp(50.2), item(A::SET_HEAD, 0, 0, 90),
                                  item(A::JUMP, 0, 0, 1, 1), wp(50.3)});
  int lastid = 6;
  EditItem handed = wp_edit::hand_over(with_head, 2, -99999, -99999);
  EditItem a = handed;
  a.optional = static_cast<uint8_t>(WPEditMask::JUMP);
  a.jump_wp = 3;
  auto r = wp_edit::apply(with_head, 2, handed, a, {}, lastid);
  EXPECT_TRUE(r.refused);
  EXPECT_EQ(r.rows, with_head);
  // Unticking SET_HEAD alone moves the JUMP to 1 to number 4: still allowed.
  a.jump_wp = 1;
  r = wp_edit::apply(with_head, 2, handed, a, {}, lastid);
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(actions(r.rows),
            (std::vector<A>{A::WAYPOINT, A::WAYPOINT, A::WAYPOINT, A::JUMP, A::WAYPOINT}));

  // WP3 alone: SET_HEAD and a JUMP to 3 ticked together put the JUMP at 5, two from 3.
  const auto plain = rows_of({wp(50), wp(50.1), wp(50.2), wp(50.3)});
  lastid = 4;
  handed = wp_edit::hand_over(plain, 2, -99999, -99999);
  a = handed;
  a.optional = static_cast<uint8_t>(WPEditMask::SETHEAD) | static_cast<uint8_t>(WPEditMask::JUMP);
  a.jump_wp = 3;
  a.jump_count = 1;
  r = wp_edit::apply(plain, 2, handed, a, {}, lastid);
  EXPECT_FALSE(r.refused) << *r.refused;
  EXPECT_EQ(actions(r.rows), (std::vector<A>{A::WAYPOINT, A::WAYPOINT, A::WAYPOINT, A::SET_HEAD,
                                             A::JUMP, A::WAYPOINT}));
  EXPECT_DOUBLE_EQ(r.rows[4].int1, 3);
  // Without the SET_HEAD the same JUMP would stand next to its target.
  a.optional = static_cast<uint8_t>(WPEditMask::JUMP);
  EXPECT_TRUE(wp_edit::apply(plain, 2, handed, a, {}, lastid).refused);
}

// A JUMP loaded as it is (here next to its own target) does not block other edits of its
// point; changed, it is checked.
TEST_F(WpEdit, AnUnchangedJumpIsNotChecked) {
  const auto rows = rows_of({item(A::WAYPOINT, 50, 1), item(A::WAYPOINT, 50.1, 1),
                             item(A::JUMP, 0, 0, 2, 1), item(A::WAYPOINT, 50.2, 1)});
  int lastid = 4;
  const EditItem handed = wp_edit::hand_over(rows, 1, -99999, -99999);
  EditItem a = handed;
  a.alt = 99;
  auto r = wp_edit::apply(rows, 1, handed, a, {}, lastid);
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(r.rows[1].alt, 99);
  a.jump_count = 2;
  EXPECT_TRUE(wp_edit::apply(rows, 1, handed, a, {}, lastid).refused);
}

TEST_F(WpEdit, ReadsNumbersWithEitherMarkAndSignedWholes) {
  EXPECT_DOUBLE_EQ(wp_edit::read_real("2.5"), 2.5);
  EXPECT_EQ(wp_edit::read_int("-1"), -1);
  EXPECT_EQ(wp_edit::read_int("12abc"), 12);
  EXPECT_EQ(wp_edit::read_int(""), 0);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_DOUBLE_EQ(wp_edit::read_real("2,5"), 2.5);
    EXPECT_DOUBLE_EQ(wp_edit::read_real("2.5"), 2.5);
    std::setlocale(LC_NUMERIC, "C");
  }
}

}  // namespace
