// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's rows: a mission in and out, numbering, type changes, deletions, modifier rows,
// typed cell values, titles and menu sensitivity.
#include "core/editor/wp_rows.hpp"

#include <gtest/gtest.h>

#include "base/tovo_settings.hpp"
#include "editor_rows.hpp"

using A = MSPAction;
using C = ListBoxWY_Columns;
using editor_rows::item;
using editor_rows::mission;
using editor_rows::rows_of;

namespace {

// Reduces a list to its actions, so one assertion checks both the length and the order of the
// rows. It reads the enum, so the type text needs its own check.
std::vector<A> actions(const std::vector<WpRow>& rows) {
  std::vector<A> a;
  for (const auto& r : rows) a.push_back(r.action);
  return a;
}

// Collects the IDX labels as shown. An RTH row contributes an empty string, so its place in the
// result still counts.
std::vector<std::string> idxs(const std::vector<WpRow>& rows) {
  std::vector<std::string> a;
  for (const auto& r : rows) a.push_back(r.idx);
  return a;
}

// W1 W2 W3 RTH: a small mission most cases start from.
std::vector<WpRow> four() {
  // Cases index these rows from 0, while mission numbers start at 1: the RTH is row 3 and number
  // 4. The first waypoint's P1 of 250 reads as 2.5 in the row.
  return rows_of({item(A::WAYPOINT, 50, 1, 20, 250), item(A::WAYPOINT, 50.1, 1.1, 30, 0),
                  item(A::WAYPOINT, 50.2, 1.2, 40, 0), item(A::RTH, 0, 0, 0, 0)});
}

// Cases that change units need the global tovo_conf. A fresh object is made before each of them
// and dropped afterwards, so feet or km/h set in one case can't leak into the next.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override { tovo_conf = TovoSettings::create(); }
  void TearDown() override { tovo_conf.reset(); }
};

}  // namespace

// Takes single items into a row and out again. P1 of WAYPOINT and LAND is in hundredths, so 250
// becomes 2.5 and then 250 again. POSHOLD_TIME has its speed in P2 instead: 300 becomes 3.0 while
// P1 stays 30 seconds. A flag of 165 comes in as 0 and leaves as 0, but 72 survives both ways.
TEST(EditorRows, ImportTakesEachActionIntoEditorUnits) {
  struct Case {
    MissionItem in;
    const char* idx;
    double p1, p2;
    int flag;
    int out_p1, out_p2;  // exported again
  } cases[] = {
      {item(A::WAYPOINT, 51, -1, 50, 250, 7, 1), "1", 2.5, 7, 0, 250, 7},
      {item(A::LAND, 51, -1, 50, 120, 15), "1", 1.2, 15, 0, 120, 15},
      {item(A::POSHOLD_TIME, 51, -1, 50, 30, 300), "1", 30, 3.0, 0, 30, 300},
      {item(A::POSHOLD_UNLIM, 51, -1, 50, 4, 5), "1", 4, 5, 0, 4, 5},
      {item(A::SET_HEAD, 0, 0, 0, 270), "1", 270, 0, 0, 270, 0},
      {item(A::RTH, 0, 0, 0, 0, 9), "", 0, 0, 0, 0, 0},  // P2 is not kept on RTH
      {item(A::RTH, 0, 0, 0, 1, 0, 0, 72), "", 1, 0, 72, 1, 0},
      {item(A::WAYPOINT, 51, -1, 50, 0, 0, 0, 165), "1", 0, 0, 0, 0, 0},
      {item(A::WAYPOINT, 51, -1, 50, 0, 0, 0, 72), "1", 0, 0, 72, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(msp::get_wpname(c.in.action));
    auto r = wp_rows::import_mission(mission({c.in}), false);
    ASSERT_EQ(r.rows.size(), 1u);
    const WpRow& row = r.rows[0];
    EXPECT_EQ(row.idx, c.idx);
    EXPECT_EQ(row.type, msp::get_wpname(c.in.action));
    EXPECT_DOUBLE_EQ(row.int1, c.p1);
    EXPECT_DOUBLE_EQ(row.int2, c.p2);
    EXPECT_EQ(row.flag, c.flag);
    EXPECT_EQ(row.int3, c.in.param3);
    // The count includes an RTH, which shows no IDX of its own but still takes a number.
    EXPECT_EQ(r.lastid, 1);
    auto out = wp_rows::to_items(r.rows);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].param1, c.out_p1);
    EXPECT_EQ(out[0].param2, c.out_p2);
    EXPECT_EQ(out[0].flag, c.flag);
  }
}

// The second argument asks for landing. With it, an RTH whose P1 is 0 gets 1 and is counted in
// autolanded. An RTH that arrives with P1 at 1 sets rth_lands too but leaves the count at 0, since
// nothing was changed.
TEST(EditorRows, RthLandingAndAutoland) {
  auto m = mission({item(A::WAYPOINT, 50, 1, 20, 0), item(A::RTH, 0, 0, 0, 0)});
  auto plain = wp_rows::import_mission(m, false);
  EXPECT_TRUE(plain.have_rth);
  EXPECT_FALSE(plain.rth_lands);
  EXPECT_EQ(plain.rows[1].int1, 0);
  auto auto_ = wp_rows::import_mission(m, true);
  EXPECT_TRUE(auto_.rth_lands);
  EXPECT_EQ(auto_.autolanded, 1);
  EXPECT_EQ(auto_.rows[1].int1, 1);
  auto lands = wp_rows::import_mission(
      mission({item(A::WAYPOINT, 50, 1, 20, 0), item(A::RTH, 0, 0, 0, 1)}), false);
  EXPECT_TRUE(lands.rth_lands);
  EXPECT_EQ(lands.autolanded, 0);
  EXPECT_FALSE(wp_rows::import_mission(mission({item(A::WAYPOINT, 50, 1, 20, 0)}), false).have_rth);
}

TEST(EditorRows, ElevationPointsAndTheHome) {
  auto m = mission({item(A::WAYPOINT, 50, 1, 20, 0), item(A::SET_HEAD, 0, 0, 0, 90),
                    item(A::SET_POI, 50.5, 1.5, 0, 0), item(A::JUMP, 0, 0, 0, 1, 2),
                    item(A::LAND, 50.7, 1.7, 0, 0)},
                   49, 2);
  auto r = wp_rows::import_mission(m, false);
  // The indices are mission numbers, not row positions. SET_HEAD (2) and JUMP (4) have no place on
  // the ground and are skipped; the home comes last as -1. The points run parallel to the indices,
  // so entry 3 below is the home at latitude 49.
  EXPECT_EQ(r.elev_indices, (std::vector<int>{1, 3, 5, -1}));
  ASSERT_EQ(r.elev_points.size(), 4u);
  EXPECT_EQ(r.elev_points[3].lat, 49);
  ASSERT_TRUE(r.home);
  // A home with one zero coordinate is no home.
  for (auto [y, x] : {std::pair{0.0, 2.0}, {49.0, 0.0}}) {
    auto h = wp_rows::import_mission(mission({item(A::WAYPOINT, 50, 1, 20, 0)}, y, x), false);
    EXPECT_FALSE(h.home);
    EXPECT_EQ(h.elev_indices, (std::vector<int>{1}));
  }
}

// In doubles 0.29 * 100 falls just under 29, so bare truncation would export 28. Yet this isn't
// rounding to the nearest: 0.999 gives 99 and 1.005 gives 100. Only the tiny float error is taken
// out before the fraction is cut toward zero.
TEST(EditorRows, ExportedSpeedsRoundTheFloatErrorAway) {
  struct Case {
    double v;
    int32_t c;
  } cases[] = {{0.29, 29}, {2.5, 250}, {0.07, 7}, {-0.29, -29}, {0.999, 99}, {0, 0}, {1.005, 100}};
  for (auto c : cases) EXPECT_EQ(wp_rows::export_centi(c.v), c.c) << c.v;
  auto rows = rows_of({item(A::WAYPOINT, 50, 1, 20, 0), item(A::POSHOLD_TIME, 50, 1, 20, 10)});
  // The rows are set directly, past the import, to show that to_items applies the same conversion
  // to P1 of a WAYPOINT and to P2 of a POSHOLD_TIME.
  rows[0].int1 = 0.29;
  rows[1].int2 = 0.29;
  auto items = wp_rows::to_items(rows);
  EXPECT_EQ(items[0].param1, 29);
  EXPECT_EQ(items[1].param2, 29);
}

TEST(EditorRows, RowsToMissionAndBackKeepEveryItem) {
  std::vector<MissionItem> in = {
      item(A::WAYPOINT, 50.123456, -1.654321, 20, 250, 0, 1),
      item(A::POSHOLD_TIME, 50.2, -1.7, 25, 30, 310),
      item(A::SET_HEAD, 0, 0, 0, 45),
      item(A::JUMP, 0, 0, 0, 1, 3),
      item(A::SET_POI, 50.3, -1.8, 0, 0),
      item(A::POSHOLD_UNLIM, 50.4, -1.9, 40, 0),
      item(A::LAND, 50.5, -2.0, 0, 150, 12, 1, 72),
      item(A::RTH, 0, 0, 0, 1),
  };
  auto rows = wp_rows::import_mission(mission(in), false).rows;
  // SET_HEAD, JUMP and SET_POI show their numbers like waypoints do. Only the eighth row, the RTH,
  // has an empty label.
  EXPECT_EQ(idxs(rows), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", ""}));
  auto out = wp_rows::to_items(rows);
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    SCOPED_TRACE(i);
    // Item numbers are made afresh from the order of the rows, starting at 1, so the RTH becomes
    // item 8 although its label is empty.
    EXPECT_EQ(out[i].no, static_cast<int>(i + 1));
    EXPECT_EQ(out[i].action, in[i].action);
    EXPECT_DOUBLE_EQ(out[i].lat, in[i].lat);
    EXPECT_DOUBLE_EQ(out[i].lon, in[i].lon);
    EXPECT_EQ(out[i].alt, in[i].alt);
    EXPECT_EQ(out[i].param1, in[i].param1);
    EXPECT_EQ(out[i].param2, in[i].param2);
    EXPECT_EQ(out[i].param3, in[i].param3);
    EXPECT_EQ(out[i].flag, in[i].flag);
  }
  EXPECT_TRUE(wp_rows::validate_mission(rows, in));
  // Renumbering a freshly imported list must change nothing, in the labels or in any other
  // compared member.
  EXPECT_EQ(wp_rows::renumbered(rows), rows);
}

TEST(EditorRows, NumbersCountRowsWithAnActionAndSkipIdx) {
  auto rows = four();
  WpRow none;  // an UNASSIGNED row takes no number and is not exported
  rows.insert(rows.begin() + 1, none);
  // number_of takes a row index and returns a mission number, with 0 meaning the row has none.
  // row_for_number goes the other way and returns no value for 0 or for a number past the end.
  // With the extra row at index 1, row 2 has number 2 and number 4 is at row 4.
  EXPECT_EQ(wp_rows::number_of(rows, 0), 1);
  EXPECT_EQ(wp_rows::number_of(rows, 1), 0);
  EXPECT_EQ(wp_rows::number_of(rows, 2), 2);
  EXPECT_EQ(wp_rows::row_for_number(rows, 4), 4u);  // the RTH row, whose IDX is empty
  EXPECT_FALSE(wp_rows::row_for_number(rows, 5));
  EXPECT_FALSE(wp_rows::row_for_number(rows, 0));
  EXPECT_EQ(wp_rows::to_items(rows).size(), 4u);
  // Five rows go in and four labels come out: renumbered drops the UNASSIGNED row as well as
  // writing new labels.
  EXPECT_EQ(idxs(wp_rows::renumbered(rows)), (std::vector<std::string>{"1", "2", "3", ""}));
}

TEST(EditorRows, ValidateNeedsTheSameCountAndValues) {
  auto rows = four();
  auto items = wp_rows::to_items(rows);
  EXPECT_TRUE(wp_rows::validate_mission(rows, items));
  auto shorter = items;
  shorter.pop_back();
  EXPECT_FALSE(wp_rows::validate_mission(rows, shorter));
  auto moved = items;
  // The step of 2e-6 degrees is beyond the tolerance. Taking 1.5e-6 off again leaves a difference
  // of 0.5e-6, which passes.
  moved[1].lat += 2e-6;
  EXPECT_FALSE(wp_rows::validate_mission(rows, moved));
  moved[1].lat -= 1.5e-6;  // within a millionth of a degree
  EXPECT_TRUE(wp_rows::validate_mission(rows, moved));
  // A flag of 165 against the row's 0 and a wrong item number don't spoil the match. P3 is
  // compared, so changing it alone turns the result to false.
  auto flagged = items;
  flagged[0].flag = 165;
  flagged[0].no = 9;
  EXPECT_TRUE(wp_rows::validate_mission(rows, flagged));
  flagged[2].param3 = 1;
  EXPECT_FALSE(wp_rows::validate_mission(rows, flagged));
  EXPECT_TRUE(wp_rows::validate_mission({}, {}));
}

// update_type edits the list in place. JUMP and RTH don't replace the chosen row but add one after
// it; the other types convert the row itself. The result separates no change, a change, and an
// added RTH. A JUMP on the first row is refused, and so is the type the row already has.
TEST(EditorRows, TypeChanges) {
  const geo::Position centre{45, 7};
  struct Case {
    const char* name;
    size_t row;
    const char* to;
    wp_rows::TypeChange result;
    std::vector<A> after;
  } cases[] = {
      {"same",
       1,
       "WAYPOINT",
       wp_rows::TypeChange::None,
       {A::WAYPOINT, A::WAYPOINT, A::WAYPOINT, A::RTH}},
      {"jump on 1",
       0,
       "JUMP",
       wp_rows::TypeChange::None,
       {A::WAYPOINT, A::WAYPOINT, A::WAYPOINT, A::RTH}},
      {"jump on 2",
       1,
       "JUMP",
       wp_rows::TypeChange::Changed,
       {A::WAYPOINT, A::WAYPOINT, A::JUMP, A::WAYPOINT, A::RTH}},
      {"rth",
       0,
       "RTH",
       wp_rows::TypeChange::RthAdded,
       {A::WAYPOINT, A::RTH, A::WAYPOINT, A::WAYPOINT, A::RTH}},
      {"poshold",
       2,
       "POSHOLD_UNLIM",
       wp_rows::TypeChange::Changed,
       {A::WAYPOINT, A::WAYPOINT, A::POSHOLD_UNLIM, A::RTH}},
      {"set head",
       1,
       "SET_HEAD",
       wp_rows::TypeChange::Changed,
       {A::WAYPOINT, A::SET_HEAD, A::WAYPOINT, A::RTH}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new list because update_type modifies it. Comparing the actions for
    // None as well proves that a refused change leaves the rows alone.
    auto rows = four();
    EXPECT_EQ(wp_rows::update_type(rows, c.row, c.to, centre), c.result);
    EXPECT_EQ(actions(rows), c.after);
  }
  // The new JUMP row goes to waypoint 1 once; the new RTH row has no position.
  auto rows = four();
  wp_rows::update_type(rows, 1, "JUMP", centre);
  EXPECT_EQ(rows[2].int1, 1);
  EXPECT_EQ(rows[2].int2, 1);
  EXPECT_EQ(rows[2].type, "JUMP");
  // The inserted JUMP moves the old waypoint 3 to number 4. renumbered returns a new list rather
  // than editing its argument, hence the assignment.
  rows = wp_rows::renumbered(rows);
  EXPECT_EQ(idxs(rows), (std::vector<std::string>{"1", "2", "3", "4", ""}));

  // A POSHOLD_UNLIM row that gets an RTH becomes a WAYPOINT with no speed.
  rows = rows_of({item(A::POSHOLD_UNLIM, 50, 1, 20, 5)});
  EXPECT_EQ(wp_rows::update_type(rows, 0, "RTH", centre), wp_rows::TypeChange::RthAdded);
  EXPECT_EQ(actions(rows), (std::vector<A>{A::WAYPOINT, A::RTH}));
  EXPECT_EQ(rows[0].type, "WAYPOINT");
  EXPECT_EQ(rows[0].int1, 0);

  // A row at 0,0 becoming a WAYPOINT goes to the map's centre; its parameters clear.
  rows = rows_of({item(A::WAYPOINT, 50, 1, 20, 0), item(A::SET_HEAD, 0, 0, 0, 90, 3, 1)});
  EXPECT_EQ(wp_rows::update_type(rows, 1, "WAYPOINT", centre), wp_rows::TypeChange::Changed);
  EXPECT_EQ(rows[1].lat, 45);
  EXPECT_EQ(rows[1].lon, 7);
  EXPECT_EQ(rows[1].int1, 0);
  EXPECT_EQ(rows[1].int3, 0);
  // SET_HEAD loses its position and altitude; POSHOLD_TIME its two parameters only.
  rows = four();
  // P3 gets a nonzero value first, so its survival through the change to POSHOLD_TIME can be seen.
  // The SET_HEAD change then works on that result, where the latitude is still 50, so the zeros
  // that follow come from the second change.
  rows[0].int3 = 1;
  wp_rows::update_type(rows, 0, "POSHOLD_TIME", centre);
  EXPECT_EQ(rows[0].int1, 0);
  EXPECT_EQ(rows[0].int3, 1);
  EXPECT_EQ(rows[0].lat, 50);
  wp_rows::update_type(rows, 0, "SET_HEAD", centre);
  EXPECT_EQ(rows[0].lat, 0);
  EXPECT_EQ(rows[0].alt, 0);
}

TEST(EditorRows, DeletionAndItsRefusal) {
  // W1 W2 JUMP->1 W4 RTH
  auto rows = rows_of({item(A::WAYPOINT, 50, 1, 20, 0), item(A::WAYPOINT, 50.1, 1, 20, 0),
                       item(A::JUMP, 0, 0, 0, 1, 2), item(A::WAYPOINT, 50.2, 1, 20, 0),
                       item(A::RTH, 0, 0, 0, 0)});
  // Ids are mission numbers. The answer is the number of the waypoint that a JUMP still needs,
  // here 1, although 4 comes first in the request. Waypoint 4 and the JUMP itself (2 is not its
  // target) raise no objection.
  EXPECT_EQ(wp_rows::refused_deletion(rows, {4, 1}), 1);
  EXPECT_FALSE(wp_rows::refused_deletion(rows, {4, 2}));
  // Both ids refer to the numbering before the deletion, so removing one doesn't shift the other.
  // The result is a renumbered copy; the checks below rely on the original rows being untouched.
  auto left = wp_rows::delete_ids(rows, {4, 2});
  EXPECT_EQ(actions(left), (std::vector<A>{A::WAYPOINT, A::JUMP, A::RTH}));
  EXPECT_EQ(idxs(left), (std::vector<std::string>{"1", "2", ""}));
  // The RTH row is found by its number although its IDX is empty.
  EXPECT_EQ(actions(wp_rows::delete_ids(rows, {5})),
            (std::vector<A>{A::WAYPOINT, A::WAYPOINT, A::JUMP, A::WAYPOINT}));
  EXPECT_EQ(wp_rows::delete_ids(rows, {}), rows);
  // The marker menu deletes the RTH or JUMP row that follows its waypoint.
  EXPECT_EQ(wp_rows::pop_delete_target(rows, 4), 4u);
  // The argument is a mission number and the result a row index. Number 2 is at row 1, but the
  // JUMP behind it at row 2 is chosen. Number 1 is followed by a plain waypoint, so its own row 0
  // is the target. Number 6 doesn't exist.
  EXPECT_EQ(wp_rows::pop_delete_target(rows, 2), 2u);
  EXPECT_EQ(wp_rows::pop_delete_target(rows, 1), 0u);
  EXPECT_FALSE(wp_rows::pop_delete_target(rows, 6));
}

TEST(EditorRows, ModifierRowsOfAPoint) {
  // W1 SET_HEAD W3 W4
  auto rows = rows_of({item(A::WAYPOINT, 50, 1, 20, 0), item(A::SET_HEAD, 0, 0, 0, 90),
                       item(A::WAYPOINT, 50.1, 1, 20, 0), item(A::WAYPOINT, 50.2, 1, 20, 0)});
  int lastid = 4;
  // Takes the row index of a point and gives the mission number of its modifier row, or no value.
  // The lookup leaves the list as it is: the SET_HEAD is found again below. The search stops at
  // the next waypoint, so row 2 has no SET_HEAD.
  EXPECT_EQ(wp_rows::try_delete_for(rows, A::SET_HEAD, 0), 2);
  EXPECT_FALSE(wp_rows::try_delete_for(rows, A::JUMP, 0));
  EXPECT_FALSE(wp_rows::try_delete_for(rows, A::SET_HEAD, 2));
  // An existing modifier row is reused and lastid stays as it was. Only when a row has to be added
  // does lastid go up, through the reference.
  EXPECT_EQ(wp_rows::next_row_for(rows, A::SET_HEAD, 0, lastid), 1u);
  EXPECT_EQ(lastid, 4);
  // A JUMP for W1 goes before W3, after the SET_HEAD; one for W4 at the end of the list.
  EXPECT_EQ(wp_rows::next_row_for(rows, A::JUMP, 0, lastid), 2u);
  EXPECT_EQ(lastid, 5);
  // The new row takes the raised lastid as its label, although it stands third in the list. Labels
  // follow the order again only after a renumbering.
  EXPECT_EQ(rows[2].idx, "5");
  // The last waypoint is now at index 4, because the JUMP inserted above pushed it down from 3.
  EXPECT_EQ(wp_rows::next_row_for(rows, A::RTH, 4, lastid), 5u);
  EXPECT_EQ(actions(rows),
            (std::vector<A>{A::WAYPOINT, A::SET_HEAD, A::JUMP, A::WAYPOINT, A::WAYPOINT, A::RTH}));
}

TEST_F(Settings, TypedCellValues) {
  using R = wp_rows::EditResult;
  tovo_conf->set_p_distance(1);  // feet
  auto rows = four();
  EXPECT_EQ(wp_rows::edit_cell(rows, 0, C::ALT, "12", 4), R::Stored);
  EXPECT_EQ(rows[0].alt, 3);  // 12 ft is 3.66 m, truncated
  // The stored 3 m is 9.84 ft, shown as 10, so the 12 that was typed does not come back.
  EXPECT_EQ(wp_rows::display_text(rows[0], C::ALT, false), "10");
  // The altitude limit applies to the converted value: 40000 ft is over 10000 m, and the old
  // altitude stays.
  EXPECT_EQ(wp_rows::edit_cell(rows, 0, C::ALT, "40000", 4), R::Dropped);  // 12192 m
  EXPECT_EQ(rows[0].alt, 3);
  // The table below gives altitudes in metres, so its limits of -10000 and 10000 are tested
  // without conversion.
  tovo_conf->set_p_distance(0);

  struct Case {
    size_t row;
    C col;
    const char* text;
    R result;
  } cases[] = {
      {1, C::LAT, "51:30:00.0S", R::Redraw},
      {1, C::LAT, "90.5", R::Dropped},
      {1, C::LON, "-180", R::Redraw},
      {1, C::LON, "181", R::Dropped},
      {1, C::ALT, "-10000", R::Stored},
      {1, C::ALT, "10001", R::Dropped},
      {1, C::INT1, "32767", R::Stored},
      {1, C::INT1, "32768", R::Dropped},
      {1, C::INT2, "-32768", R::Stored},
      {1, C::INT3, "1", R::Redraw},     // P3 of a WAYPOINT: the altitude mode shows on the map
      {1, C::INT2, "junk", R::Stored},  // not a number reads as 0
      {3, C::INT1, "1", R::Redraw},     // P1 of RTH: lands
      {3, C::ALT, "30", R::Stored},
  };
  // All cases edit the same list in turn, so a value that is dropped must leave the one stored
  // before it. The checks after the loop depend on that order: latitude -51.5 outlives 90.5, and
  // "junk" replaces -32768 with 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wp_rows::edit_cell(rows, c.row, c.col, c.text, 4), c.result);
  }
  EXPECT_DOUBLE_EQ(rows[1].lat, -51.5);
  EXPECT_EQ(rows[1].alt, -10000);
  EXPECT_EQ(rows[1].int2, 0);
  // Starts empty, so a reported false can be told from no report at all. The table left this RTH
  // landing, and typing 0 turns that off.
  std::optional<bool> lands;
  EXPECT_EQ(wp_rows::edit_cell(rows, 3, C::INT1, "0", 4, &lands), R::Redraw);
  EXPECT_EQ(lands, false);
  // Speeds are typed in the display unit.
  tovo_conf->set_p_speed(1);  // km/h
  // The row holds metres per second: 36 km/h is stored as 10, and display_text turns it back into
  // 36.0.
  EXPECT_EQ(wp_rows::edit_cell(rows, 0, C::INT1, "36", 4), R::Stored);
  EXPECT_DOUBLE_EQ(rows[0].int1, 10);
  EXPECT_EQ(wp_rows::display_text(rows[0], C::INT1, false), "36.0");
}

TEST(EditorRows, TypedJumpTargets) {
  // W1 W2 SET_POI3 W4 RTH5 W6 JUMP7 (lastid 7)
  auto rows = rows_of({item(A::WAYPOINT, 50, 1, 20, 0), item(A::WAYPOINT, 50.1, 1, 20, 0),
                       item(A::SET_POI, 50.2, 1, 0, 0), item(A::WAYPOINT, 50.3, 1, 20, 0),
                       item(A::RTH, 0, 0, 0, 0), item(A::WAYPOINT, 50.4, 1, 20, 0),
                       item(A::JUMP, 0, 0, 0, 1, 1)});
  using R = wp_rows::EditResult;
  // A target must be a numbered row that a JUMP can go to, and not the JUMP or its neighbours. The
  // case with lastid 9 raises the upper limit, so 8 isn't dropped for being above lastid.
  struct Case {
    const char* text;
    int lastid;
    R result;
  } cases[] = {
      {"0", 7, R::Dropped},                                              // below 1
      {"6", 7, R::Dropped},                                              // within one of 7
      {"7", 7, R::Dropped}, {"8", 9, R::Dropped}, {"3", 7, R::Dropped},  // SET_POI
      {"5", 7, R::Dropped},  // the RTH row, found by number although its IDX is empty
      {"9", 7, R::Dropped},  // above lastid
      {"4", 7, R::Redraw},  {"2", 7, R::Redraw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Read anew for each case, since accepted targets change it. The accepted ones come last, 4
    // and then 2, which is why 2 remains after the loop.
    const double before = rows[6].int1;
    EXPECT_EQ(wp_rows::edit_cell(rows, 6, C::INT1, c.text, c.lastid), c.result);
    if (c.result == R::Dropped) {
      EXPECT_EQ(rows[6].int1, before);
    }
  }
  EXPECT_EQ(rows[6].int1, 2);
  // P2 of a JUMP (the repeat count) is a plain number, and the map is redrawn for it too.
  EXPECT_EQ(wp_rows::edit_cell(rows, 6, C::INT2, "3", 7), R::Redraw);
}

TEST(EditorRows, ColumnTitlesFollowTheAction) {
  // The titles are indexed by column: 2 is the altitude, 3 is P1 and 4 is P2. UNASSIGNED has no
  // set of titles, so the result must be checked before it is dereferenced.
  auto t = wp_rows::column_titles(A::RTH);
  ASSERT_TRUE(t);
  EXPECT_EQ((std::vector<std::string>(t->begin(), t->end())),
            (std::vector<std::string>{"", "", "Alt", "Land", "", ""}));
  EXPECT_STREQ((*wp_rows::column_titles(A::POSHOLD_TIME))[3], "Secs");
  EXPECT_STREQ((*wp_rows::column_titles(A::LAND))[4], "Elv");
  EXPECT_STREQ((*wp_rows::column_titles(A::JUMP))[4], "Rpt");
  EXPECT_STREQ((*wp_rows::column_titles(A::SET_HEAD))[3], "Head");
  EXPECT_FALSE(wp_rows::column_titles(A::UNASSIGNED));
}

TEST(EditorRows, MenuSensitivity) {
  // W1 SET_POI2 RTH3 LAND4
  auto rows = rows_of({item(A::WAYPOINT, 50, 1, 20, 0), item(A::SET_POI, 50.1, 1, 0, 0),
                       item(A::RTH, 0, 0, 0, 0), item(A::LAND, 50.2, 1, 0, 0)});
  // The selection holds row indices from 0. Moving needs exactly one row, while altitude and speed
  // edits need a selected row other than the RTH. Shapes need a single SET_POI and the landing
  // offset a single LAND. usedby counts by its lowest bit: 1 and 3 allow clearing the home, 0 and
  // 2 don't.
  struct Case {
    const char* name;
    std::vector<size_t> sel;
    uint32_t usedby;
    bool up, del, alts, shape, convert, land, clear, home;
  } cases[] = {
      {"nothing", {}, 0, false, false, false, false, false, false, true, false},
      {"modifier only", {2}, 1, true, true, false, false, true, false, true, true},
      {"poi", {1}, 2, true, true, true, true, true, false, true, false},
      {"land", {3}, 3, true, true, true, false, true, true, true, true},
      {"two", {0, 3}, 0, false, true, true, false, true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = wp_rows::menu_sensitivity(rows, c.sel, c.usedby);
    EXPECT_EQ(s.move_up, c.up);
    // Both directions share one expected value. The LAND is the last row and can still be moved
    // down by this rule, which doesn't look at the position.
    EXPECT_EQ(s.move_down, c.up);
    EXPECT_EQ(s.delete_selection, c.del);
    EXPECT_EQ(s.alts, c.alts);
    EXPECT_EQ(s.speeds, c.alts);
    EXPECT_EQ(s.delta, c.alts);
    EXPECT_EQ(s.add_shape, c.shape);
    EXPECT_EQ(s.convert_alts, c.convert);
    EXPECT_EQ(s.land_offset, c.land);
    EXPECT_EQ(s.clear_mission, c.clear);
    EXPECT_EQ(s.clear_home, c.home);
  }
  // With no rows even a usedby of 1 doesn't enable clearing the home.
  auto empty = wp_rows::menu_sensitivity({}, {}, 1);
  EXPECT_FALSE(empty.clear_mission);
  EXPECT_FALSE(empty.clear_home);
  // Only modifier rows in the list: nothing to convert.
  auto mods = rows_of({item(A::RTH, 0, 0, 0, 0)});
  EXPECT_FALSE(wp_rows::menu_sensitivity(mods, {0}, 0).convert_alts);
}
