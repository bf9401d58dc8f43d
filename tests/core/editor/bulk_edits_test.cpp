// SPDX-License-Identifier: GPL-3.0-or-later
// The replicator and the editor's bulk commands on rows.
#include "core/editor/bulk_edits.hpp"

#include <gtest/gtest.h>

#include "core/editor/wp_replicator.hpp"
#include "editor_rows.hpp"
#include "log_tail.hpp"

using A = MSPAction;
using editor_rows::item;
using editor_rows::mission;
using editor_rows::rows_of;

namespace {

// Points whose altitude tells which original they are: point k has altitude 10 * k.
Mission numbered(int n) {
  std::vector<MissionItem> items;
  for (int k = 1; k <= n; ++k) items.push_back(item(A::WAYPOINT, 50 + k * 0.01, 1, 10 * k, 0));
  return mission(std::move(items));
}

std::vector<int> originals(const Mission& m) {
  std::vector<int> v;
  for (const auto& it : m.ways()) v.push_back(it.alt / 10);
  return v;
}

bool numbered_in_order(const Mission& m) {
  for (size_t i = 0; i < m.size(); ++i)
    if (m.ways()[i].no != static_cast<int>(i + 1)) return false;
  return true;
}

}  // namespace

TEST(WPReplicator, CopiesTheRunAfterItselfAndRenumbers) {
  struct Case {
    int n;
    unsigned start, end;
    int count;
    bool ok;
    std::vector<int> want;  // originals in order (checked when n <= 10)
    size_t size;
  } cases[] = {
      {5, 2, 3, 2, true, {1, 2, 3, 2, 3, 2, 3, 4, 5}, 9},
      {4, 3, 4, 1, true, {1, 2, 3, 4, 3, 4}, 6},  // the run ends the mission
      {5, 2, 3, 0, true, {1, 2, 3, 4, 5}, 5},     // count 0 only renumbers
      {20, 1, 20, 3, true, {}, 80},               // 20 + 20 x 2 = 60 passes
      {20, 1, 20, 4, false, {}, 20},              // 20 + 20 x 3 = 80 is refused
      {5, 0, 3, 1, false, {}, 5},                 // start 0
      {5, 2, 6, 1, false, {}, 5},                 // end past the mission
      {5, 3, 2, 1, false, {}, 5},                 // start above end
      {5, 2, 3, -1, false, {}, 5},
  };
  for (const auto& c : cases) {
    Mission m = numbered(c.n);
    EXPECT_EQ(WPReplicator::replicate(m, c.start, c.end, c.count), c.ok)
        << c.n << " " << c.start << "-" << c.end << " x" << c.count;
    EXPECT_EQ(m.size(), c.size);
    if (!c.want.empty()) {
      EXPECT_EQ(originals(m), c.want);
    }
    EXPECT_TRUE(!c.ok || numbered_in_order(m));
  }
}

TEST(WPReplicator, JumpTargetsAfterTheRunFollowTheirPoints) {
  // W1 W2 W3 JUMP->2 W5 W6 JUMP->6: the run 2..4 (with its JUMP to 2) is copied once.
  Mission m = mission({item(A::WAYPOINT, 50, 1, 10, 0), item(A::WAYPOINT, 50.1, 1, 20, 0),
                       item(A::WAYPOINT, 50.2, 1, 30, 0), item(A::JUMP, 0, 0, 0, 2, 1),
                       item(A::WAYPOINT, 50.3, 1, 50, 0), item(A::WAYPOINT, 50.4, 1, 60, 0),
                       item(A::JUMP, 0, 0, 0, 6, 2)});
  ASSERT_TRUE(WPReplicator::replicate(m, 2, 4, 1));
  ASSERT_EQ(m.size(), 10u);
  // Targets inside the run stay, in the run and in its copy; the last JUMP still names the
  // point that was 6, now at 9.
  EXPECT_EQ(m.ways()[3].param1, 2);
  EXPECT_EQ(m.ways()[6].param1, 2);
  EXPECT_EQ(m.ways()[9].param1, 9);
  EXPECT_EQ(m.ways()[8].alt, 60);
}

TEST(BulkEdits, AltitudesAndSpeedsOfTheSelection) {
  auto rows = rows_of({item(A::WAYPOINT, 50, 1, 0, 250), item(A::WAYPOINT, 50.1, 1, 50, 0),
                       item(A::POSHOLD_TIME, 50.2, 1, 0, 30, 0), item(A::RTH, 0, 0, 0, 0),
                       item(A::SET_POI, 50.3, 1, 0, 0)});
  const size_t all[] = {0, 1, 2, 3, 4};
  // Only the rows at 0 take 80 m; the RTH row is a modifier and keeps its 0.
  EXPECT_TRUE(bulk_edits::set_alts(rows, all, 80.7, false));
  EXPECT_EQ(rows[0].alt, 80);
  EXPECT_EQ(rows[1].alt, 50);
  EXPECT_EQ(rows[3].alt, 0);
  // Zero speeds: W2's P1 and the timed hold's P2 (its loiter time stays); RTH and SET_POI
  // are left alone.
  EXPECT_TRUE(bulk_edits::set_speeds(rows, all, 7.5, false));
  EXPECT_DOUBLE_EQ(rows[0].int1, 2.5);
  EXPECT_DOUBLE_EQ(rows[1].int1, 7.5);
  EXPECT_DOUBLE_EQ(rows[2].int1, 30);
  EXPECT_DOUBLE_EQ(rows[2].int2, 7.5);
  EXPECT_DOUBLE_EQ(rows[3].int1, 0);
  EXPECT_DOUBLE_EQ(rows[4].int1, 0);
  const size_t rth[] = {3};
  EXPECT_FALSE(bulk_edits::set_speeds(rows, rth, 9, true));
  EXPECT_FALSE(bulk_edits::set_alts(rows, {}, 10, true));
}

TEST(BulkEdits, ShiftByMetres) {
  auto rows = rows_of({item(A::WAYPOINT, 50, 1, 20, 0), item(A::RTH, 0, 0, 0, 0)});
  const size_t sel[] = {0, 1};
  EXPECT_FALSE(bulk_edits::shift(rows, sel, 0, 0, 0));
  auto north = rows;
  ASSERT_TRUE(bulk_edits::shift(north, sel, 100, 0, 0));
  EXPECT_NEAR(north[0].lat - 50, 0.0009, 0.00002);
  EXPECT_NEAR(north[0].lon, 1, 1e-9);
  auto south = rows;
  ASSERT_TRUE(bulk_edits::shift(south, sel, -100, 0, 0));
  EXPECT_NEAR(50 - south[0].lat, north[0].lat - 50, 1e-9);
  auto up = rows;
  ASSERT_TRUE(bulk_edits::shift(up, sel, 0, 0, 10));
  EXPECT_EQ(up[0].alt, 30);
  EXPECT_DOUBLE_EQ(up[0].lat, 50);
  EXPECT_EQ(up[1].alt, 0);  // RTH has no position to move
  auto east = rows;
  ASSERT_TRUE(bulk_edits::shift(east, sel, 0, 100, 0));
  EXPECT_GT(east[0].lon, 1);
  EXPECT_DOUBLE_EQ(east[1].lon, 0);
}

TEST(BulkEdits, ShapeCentreIsTheSelectedPointOfInterest) {
  auto rows = rows_of({item(A::SET_POI, 50, 1, 0, 0), item(A::WAYPOINT, 50.1, 1, 20, 0),
                       item(A::SET_POI, 51, 2, 0, 0)});
  const size_t second_poi[] = {2}, waypoint[] = {1}, two[] = {0, 2};
  auto c = bulk_edits::shape_centre(rows, second_poi);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->lat, 51);
  EXPECT_DOUBLE_EQ(c->lon, 2);
  EXPECT_FALSE(bulk_edits::shape_centre(rows, waypoint));
  EXPECT_FALSE(bulk_edits::shape_centre(rows, two));
}

TEST(BulkEdits, ReplicationPrefillAndLimits) {
  std::vector<MissionItem> items;
  for (int k = 1; k <= 4; ++k) items.push_back(item(A::WAYPOINT, 50 + k * 0.01, 1, 10 * k, 0));
  items.push_back(item(A::RTH, 0, 0, 0, 0));
  const auto rows = rows_of(items);
  const size_t none[] = {0}, run[] = {1, 2, 4};
  EXPECT_EQ(bulk_edits::replicate_prefill(rows, none, true).start, 1u);
  EXPECT_EQ(bulk_edits::replicate_prefill(rows, none, true).end, 4u);
  // The last selected row is the RTH row: the run ends at the last selected other row.
  EXPECT_EQ(bulk_edits::replicate_prefill(rows, run, true).start, 2u);
  EXPECT_EQ(bulk_edits::replicate_prefill(rows, run, true).end, 3u);

  testsupport::LogTail log;
  // 5 + 2 x (0 - 1) = 3, logged with the size; start not below end.
  EXPECT_FALSE(bulk_edits::replicate(rows, 2, 3, 0));
  EXPECT_FALSE(bulk_edits::replicate(rows, 3, 3, 2));
  EXPECT_NE(log.text().find("Invalid replication 2 3 0 (3)\n"), std::string::npos);
  EXPECT_NE(log.text().find("Invalid replication 3 3 2 (6)\n"), std::string::npos);

  auto out = bulk_edits::replicate(rows, 2, 3, 1);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), 7u);
  EXPECT_EQ((*out)[3].alt, 20);
  EXPECT_EQ((*out)[4].alt, 30);
  EXPECT_EQ((*out)[6].action, A::RTH);
}

TEST(BulkEdits, TheReplicatorsLimitLeavesTheRowsAsTheyWere) {
  std::vector<MissionItem> items;
  for (int k = 1; k <= 20; ++k) items.push_back(item(A::WAYPOINT, 50 + k * 0.01, 1, 10 * k, 0));
  const auto rows = rows_of(items);
  // 20 + 2 x 29 = 78 passes the editor's 120; the replicator's 60 refuses it.
  auto out = bulk_edits::replicate(rows, 2, 3, 30);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, rows);
}
