// SPDX-License-Identifier: GPL-3.0-or-later
// The mission home's state, the "elev-plot" defaults and TOVO_HOME, and the altitude-mode
// and LAND-offset rules on the editor's rows.
#include "core/editor/mission_home.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/editor/alt_modes.hpp"

namespace {

// show() reports whether the visibility changed, so a repeated call returns false, and reset()
// takes effect only after show(false). The order of calls below matters for that reason.
TEST(MissionHome, ShowHideIdempotentAndResetOnlyWhileHidden) {
  MissionHomeState h;
  EXPECT_FALSE(h.has_loc());
  EXPECT_TRUE(h.show(true));
  EXPECT_FALSE(h.show(true));
  h.set(50.1, -1.5);
  h.reset();  // shown: kept
  EXPECT_TRUE(h.has_loc());
  EXPECT_TRUE(h.show(false));
  EXPECT_FALSE(h.show(false));
  h.reset();
  EXPECT_FALSE(h.has_loc());
  EXPECT_EQ(h.xlat(), 0.0);
  h.drag_to(1.0, 2.0);  // a drag gives no location of its own
  EXPECT_FALSE(h.has_loc());
  EXPECT_EQ(h.xlon(), 2.0);
  // Users are kept as a bit mask, not a count: adding Terrain and Mission and then removing
  // Mission leaves Terrain's own bit, so usedby() is 4 and not 1.
  h.add_user(FakeHomeUSERS::Terrain);
  h.add_user(FakeHomeUSERS::Mission);
  h.remove_user(FakeHomeUSERS::Mission);
  EXPECT_EQ(h.usedby(), 4u);
}

TEST(ElevPlot, DefaultsLines) {
  // Keys and values are trimmed, and unknown keys such as sanity and blank lines are passed over.
  // Decoy home lines come before the real one, which must be the value that remains.
  const auto d = elev_plot::parse_defaults(
      "# home = 1 2\n"
      "margin=25\n"
      "  rth-alt = 60  \n"
      "; home = 9 9\n"
      "home = 1 = 2\n"
      "sanity = 500\n"
      "\n   \n"
      "home = 54.1, -4.5\n"
      "margin = 30\n");
  EXPECT_EQ(d.margin, "30");  // the later line wins
  EXPECT_EQ(d.rth_alt, "60");
  // The home stays as raw text here; parse_home() is what turns such text into coordinates.
  EXPECT_EQ(d.home, "54.1, -4.5");
  EXPECT_EQ(elev_plot::to_int(d.rth_alt), 60);
  // An absent setting counts as 0, and text is read only up to the first character that is not a
  // digit, so "12abc" gives 12.
  EXPECT_EQ(elev_plot::to_int(std::nullopt), 0);
  EXPECT_EQ(elev_plot::to_int(std::string("12abc")), 12);
  // Neither line sets anything: the first has no equals sign and the second is commented out.
  const auto none = elev_plot::parse_defaults("margin 25\n#margin=3\n");
  EXPECT_FALSE(none.margin || none.home || none.rth_alt);
  // A file that cannot be opened yields empty defaults rather than an error.
  EXPECT_FALSE(elev_plot::read_file("/nonexistent/elev-plot").home);
}

TEST(ElevPlot, HomeForms) {
  struct Case {
    const char* text;
    bool ok;
    double lat, lon;
  };
  // Spaces, a tab, a comma, or a comma with a space may separate the numbers, but there must be
  // exactly two of them.
  const Case cases[] = {
      {"54.125 -4.5", true, 54.125, -4.5},
      {"54.125,-4.5", true, 54.125, -4.5},
      {" 54.125\t-4.5 ", true, 54.125, -4.5},
      {"54.125, -4.5", true, 54.125, -4.5},
      {"54.125", false, 0, 0},
      {"1 2 3", false, 0, 0},
      {"1,2,3", false, 0, 0},
      {"north south", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto p = elev_plot::parse_home(c.text);
    // This has to be an ASSERT: a mismatch must stop the test before p is dereferenced below.
    ASSERT_EQ(p.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(p->lat, c.lat) << c.text;
      EXPECT_DOUBLE_EQ(p->lon, c.lon) << c.text;
    }
  }
  setenv("TOVO_HOME", "35.5 139.25", 1);
  EXPECT_EQ(elev_plot::env_home(), "35.5 139.25");
  // An empty variable counts as unset, so callers see one "no home" case instead of two.
  setenv("TOVO_HOME", "", 1);
  EXPECT_FALSE(elev_plot::env_home());
  unsetenv("TOVO_HOME");
  EXPECT_FALSE(elev_plot::env_home());
}

// Mind the argument order: int3, whose bit 0 marks an absolute altitude, comes before int2, which
// holds the ground offset of a LAND row.
WpRow row(MSPAction a, int alt, int int3 = 0, double int2 = 0, double lat = 50, double lon = 1) {
  WpRow r;
  r.action = a;
  r.alt = alt;
  r.int3 = int3;
  r.int2 = int2;
  r.lat = lat;
  r.lon = lon;
  return r;
}

TEST(AltModes, ConversionBothWays) {
  std::vector<WpRow> rows{row(MSPAction::WAYPOINT, 50, 4), row(MSPAction::WAYPOINT, 60),
                          row(MSPAction::RTH, 0), row(MSPAction::LAND, 10, 0, 0)};
  // Going absolute adds the home elevation: 50 + 120 = 170 and 60 + 120 = 180. Bit 0 then marks
  // the row as done, which keeps a second call from adding 120 again.
  ASSERT_TRUE(alt_modes::update_altmode(rows, ListBoxALTMODES::ABSOLUTE, 120));
  EXPECT_EQ(rows[0].alt, 170);
  EXPECT_EQ(rows[0].int3, 5);  // bit 0 set, bit 2 kept
  EXPECT_EQ(rows[1].alt, 180);
  EXPECT_EQ(rows[2].alt, 0);     // modifier rows are left
  EXPECT_EQ(rows[3].int2, 0.0);  // a zero LAND offset stays zero
  // Already absolute: untouched.
  EXPECT_FALSE(alt_modes::update_altmode(rows, ListBoxALTMODES::ABSOLUTE, 120));
  ASSERT_TRUE(alt_modes::update_altmode(rows, ListBoxALTMODES::RELATIVE, 120));
  EXPECT_EQ(rows[0].alt, 50);
  EXPECT_EQ(rows[0].int3, 4);
  EXPECT_EQ(rows[1].alt, 60);
  std::vector<WpRow> land{row(MSPAction::LAND, 10, 0, 15.7)};
  alt_modes::update_altmode(land, ListBoxALTMODES::ABSOLUTE, 100);
  // 15.7 + 100 loses its fraction and gives 115; rounding would have given 116.
  EXPECT_EQ(land[0].int2, 115.0);
}

TEST(AltModes, PresetAndCounts) {
  // The JUMP row is selected and has bit 0 set, yet it is not counted, leaving one absolute and
  // two relative waypoints.
  std::vector<WpRow> rows{row(MSPAction::WAYPOINT, 1, 1), row(MSPAction::WAYPOINT, 1),
                          row(MSPAction::WAYPOINT, 1), row(MSPAction::JUMP, 0, 1)};
  const size_t sel[] = {0, 1, 2, 3};
  const auto c = alt_modes::count_modes(rows, sel);
  EXPECT_EQ(c.absolute, 1);
  EXPECT_EQ(c.relative, 2);
  // The preset is the mode to convert into: with relative rows in the majority it is absolute,
  // while a tie gives relative.
  EXPECT_EQ(alt_modes::preset(c), ListBoxALTMODES::ABSOLUTE);
  EXPECT_EQ(alt_modes::preset({1, 1}), ListBoxALTMODES::RELATIVE);
}

TEST(AltModes, LandOffsetUsesSelectedLandAndWholeReplies) {
  // Two LAND rows: the second is selected, and its position is the one asked for.
  std::vector<WpRow> rows{row(MSPAction::WAYPOINT, 50, 0, 0, 1, 1),
                          row(MSPAction::LAND, 20, 1, 0, 2, 2),
                          row(MSPAction::LAND, 20, 0, 0, 3, 3)};
  const size_t sel2[] = {2};
  const int home_land =
      static_cast<int>(ListBoxPOSREF::HOME) | static_cast<int>(ListBoxPOSREF::LANDR);
  // The order of the points fixes the order of the reply: home ground first, then LAND ground.
  // apply_reply() relies on it.
  const auto pts = alt_modes::points_for(rows, home_land, {9, 9}, sel2);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0].lat, 9);
  EXPECT_EQ(pts[1].lat, 3);
  // Relative altitude, home ground 120, LAND ground 300.
  const int reply[] = {120, 300};
  // NONE leaves the altitudes alone and sets only the offset, 300 - 120 = 180. The 0 is the typed
  // elevation, unused with a home reference, and the 2 is how many values the reply must hold.
  EXPECT_TRUE(alt_modes::apply_reply(rows, sel2, ListBoxALTMODES::NONE, home_land, 0, 2, reply));
  EXPECT_EQ(rows[2].int2, 180.0);
  EXPECT_EQ(rows[1].int2, 0.0);
  // Absolute altitude: the LAND ground itself.
  const size_t sel1[] = {1};
  EXPECT_TRUE(alt_modes::apply_reply(rows, sel1, ListBoxALTMODES::NONE, home_land, 0, 2, reply));
  EXPECT_EQ(rows[1].int2, 300.0);
  // A short reply changes nothing (it used to read past its end).
  rows[2].int2 = 5;
  // One value arrives where two are expected, so the whole reply is refused and the 5 set above
  // survives.
  const int short_reply[] = {120};
  EXPECT_FALSE(
      alt_modes::apply_reply(rows, sel2, ListBoxALTMODES::NONE, home_land, 0, 2, short_reply));
  EXPECT_EQ(rows[2].int2, 5.0);
  // Typed reference: the typed elevation first, then the LAND ground.
  const int manual_land =
      static_cast<int>(ListBoxPOSREF::MANUAL) | static_cast<int>(ListBoxPOSREF::LANDR);
  // A typed elevation needs no lookup, so only the LAND point is requested; the offset is then 300
  // - 100 = 200.
  EXPECT_EQ(alt_modes::points_for(rows, manual_land, {9, 9}, sel2).size(), 1u);
  const int land_only[] = {300};
  EXPECT_TRUE(
      alt_modes::apply_reply(rows, sel2, ListBoxALTMODES::NONE, manual_land, 100, 1, land_only));
  EXPECT_EQ(rows[2].int2, 200.0);
  // Two rows selected: no offset.
  const size_t two[] = {1, 2};
  // The offset belongs to a single LAND row, so a selection of two is refused even with a complete
  // reply.
  EXPECT_FALSE(alt_modes::apply_reply(rows, two, ListBoxALTMODES::NONE, home_land, 0, 2, reply));
}

TEST(AltModes, PointsForWponeAndConversionReply) {
  std::vector<WpRow> rows{row(MSPAction::SET_POI, 0, 0, 0, 7, 7),
                          row(MSPAction::LAND, 20, 0, 0, 2, 2)};
  const int wp_land =
      static_cast<int>(ListBoxPOSREF::WPONE) | static_cast<int>(ListBoxPOSREF::LANDA);
  const auto pts = alt_modes::points_for(rows, wp_land, {}, {});
  ASSERT_EQ(pts.size(), 2u);  // the first LAND row is also WP one: listed twice
  EXPECT_EQ(pts[0].lat, 2);
  EXPECT_EQ(pts[1].lat, 2);
  const int ground[] = {120};
  // With a conversion mode the one value is the home ground, added to the LAND row's altitude: 20
  // + 120 = 140.
  EXPECT_TRUE(alt_modes::apply_reply(rows, {}, ListBoxALTMODES::ABSOLUTE,
                                     static_cast<int>(ListBoxPOSREF::HOME), 0, 1, ground));
  EXPECT_EQ(rows[1].alt, 140);
  // The row is absolute by now and could be converted back, so the false comes from the empty
  // reply.
  EXPECT_FALSE(alt_modes::apply_reply(rows, {}, ListBoxALTMODES::RELATIVE,
                                      static_cast<int>(ListBoxPOSREF::HOME), 0, 1, {}));
}

TEST(AltModes, FlyByHomeRowsFollow) {
  std::vector<WpRow> rows{row(MSPAction::WAYPOINT, 1), row(MSPAction::WAYPOINT, 1),
                          row(MSPAction::RTH, 0), row(MSPAction::WAYPOINT, 1)};
  rows[1].flag = 72;
  rows[3].flag = 72;
  const auto moved = alt_modes::update_fby(rows, 10.5, 20.25);
  // The result lists row numbers counted from 1, so the flagged rows at indexes 1 and 3 are
  // reported as 2 and 4.
  EXPECT_EQ(moved, (std::vector<int>{2, 4}));
  EXPECT_EQ(rows[1].lat, 10.5);
  EXPECT_EQ(rows[3].lon, 20.25);
  EXPECT_EQ(rows[0].lat, 50);
}

}  // namespace
