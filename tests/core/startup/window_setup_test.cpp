// SPDX-License-Identifier: GPL-3.0-or-later
// The decisions of the main window's assembly: outside programs' answers, option and
// setting values that must split, the window size and the map-source combo.
#include <gtest/gtest.h>

#include "core/startup/window_setup.hpp"

namespace {

using namespace window_setup;

// The expected versions are the dotted digits run together, so 1.0.1 gives 101 while 1.2 gives
// only 12 and ranks as older. The cases put the limit between 100, still too old, and 101, which
// is accepted. Where no version can be read the result is -1 and not recent.
TEST(WindowSetup, TrailcastVersions) {
  struct Case {
    const char* help;
    int version;
    bool recent;
    // The message is compared whole, with its quotes and final newline. It quotes the line that
    // was found, or the bare program name when no line begins with it.
    const char* line;
  } cases[] = {
      {"usage\ntrailcast version 1.0.0\n", 100, false,
       "\"trailcast version 1.0.0\" may be too old, upgrade recommended\n"},
      {"trailcast version 1.0.1\nmore\n", 101, true, "Using trailcast version 1.0.1\n"},
      {"trailcast version 1.2\n", 12, false,
       "\"trailcast version 1.2\" may be too old, upgrade recommended\n"},
      {"trailcast version 7\n", 7, false,
       "\"trailcast version 7\" may be too old, upgrade recommended\n"},
      // Only the first line that begins so counts, and only with exactly three words.
      {"trailcast 2.0.0\ntrailcast version 9.9.9\n", -1, false,
       "\"trailcast 2.0.0\" may be too old, upgrade recommended\n"},
      {"trailcast version 2.0.0 beta\n", -1, false,
       "\"trailcast version 2.0.0 beta\" may be too old, upgrade recommended\n"},
      {"no such line\n", -1, false, "\"trailcast\" may be too old, upgrade recommended\n"},
      {"", -1, false, "\"trailcast\" may be too old, upgrade recommended\n"},
  };
  for (const auto& c : cases) {
    // The cases share the same expectations, so the trace names the help text that failed.
    SCOPED_TRACE(c.help);
    const auto t = trailcast_check(c.help);
    EXPECT_EQ(t.version, c.version);
    EXPECT_EQ(t.recent, c.recent);
    EXPECT_EQ(t.line, c.line);
  }
}

TEST(WindowSetup, DecoderNeedsTheDatetimeOption) {
  EXPECT_TRUE(decoder_usable("Options:\n  --datetime  Add a date column\n"));
  EXPECT_FALSE(decoder_usable("Options:\n  --index\n"));
}

TEST(WindowSetup, GlibLineAndDockFallback) {
  // The third number appears only in the fallback form: 2.72.4 prints as 2.72, while 2.73.1 prints
  // in full. The two calls hold the switch between minor versions 72 and 73.
  EXPECT_EQ(glib_check(2, 72, 4).line, "GLib2 2.72\n");
  EXPECT_FALSE(glib_check(2, 72, 4).dock_fallback);
  EXPECT_EQ(glib_check(2, 73, 1).line, "GLib2 2.73.1 (dock fallback)\n");
  EXPECT_TRUE(glib_check(2, 73, 1).dock_fallback);
}

// Exactly two parts make an offset. A third part refuses the whole value instead of being dropped,
// and a refusal is an empty result, not an offset of zero.
TEST(WindowSetup, PositionOffsets) {
  struct Case {
    const char* value;
    bool faking;
    double dlat, dlon;
  } cases[] = {
      {"0.001,0.002", true, 0.001, 0.002},
      // The comma split fails, so the blank split is taken.
      {"0.001 0.002", true, 0.001, 0.002},
      {"0.001,0.002,0.003", false, 0, 0},
      {"0.001 0.002 0.003", false, 0, 0},
      {"0.001", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto o = parse_pos_offset(c.value);
    ASSERT_EQ(o.has_value(), c.faking);
    // A refused value has nothing to dereference, so its case ends here once the emptiness has
    // been checked.
    if (!o) continue;
    EXPECT_TRUE(o->faking);
    EXPECT_DOUBLE_EQ(o->dlat, c.dlat);
    EXPECT_DOUBLE_EQ(o->dlon, c.dlon);
  }
}

TEST(WindowSetup, CentreOption) {
  // Unlike the position offset, this option tolerates a surplus part: latitude and longitude are
  // kept and only the zoom is lost.
  auto three = parse_centre("50.9,-1.5,14");
  ASSERT_TRUE(three);
  EXPECT_DOUBLE_EQ(three->lat, 50.9);
  EXPECT_DOUBLE_EQ(three->lon, -1.5);
  EXPECT_EQ(three->zoom, 14);
  auto two = parse_centre("50.9 -1.5");
  ASSERT_TRUE(two);
  EXPECT_DOUBLE_EQ(two->lon, -1.5);
  // The zoom is optional within the result, so a zoom left out can be told from a zoom of 0.
  EXPECT_FALSE(two->zoom);
  // Four parts set the position but no zoom.
  auto four = parse_centre("1,2,3,4");
  ASSERT_TRUE(four);
  EXPECT_FALSE(four->zoom);
  // One number has no longitude to go with it, so the whole value is refused.
  EXPECT_FALSE(parse_centre("50.9"));
}

TEST(WindowSetup, ValuesThatMustSplit) {
  // The extra parentheses are needed because the preprocessor would otherwise split the macro
  // argument at the comma inside the braces.
  EXPECT_EQ(parse_rings("3,100.5"), (std::pair{3, 100.5}));
  EXPECT_FALSE(parse_rings("3"));
  // A surplus part refuses the rings altogether, whereas the safehome value below still loads its
  // file with three parts.
  EXPECT_FALSE(parse_rings("3,100,2"));
  EXPECT_EQ(parse_mag_sanity("45,3"), (std::pair{45, 3}));
  EXPECT_FALSE(parse_mag_sanity("45"));
  auto shown = parse_load_safehome("/tmp/homes.txt,Y");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->file, "/tmp/homes.txt");
  EXPECT_TRUE(shown->display);
  // The display letter is accepted in either case.
  EXPECT_TRUE(parse_load_safehome("/tmp/h,y")->display);
  // A second part that is not Y, or a third part, loads without display.
  EXPECT_FALSE(parse_load_safehome("/tmp/h,n")->display);
  EXPECT_FALSE(parse_load_safehome("/tmp/h,Y,x")->display);
  EXPECT_EQ(parse_load_safehome("/tmp/h,Y,x")->file, "/tmp/h");
  EXPECT_FALSE(parse_load_safehome(""));
}

// The first five of the seven values are kept in order, 4.2 to 3.4, and 3.2 and 3.0 are dropped.
TEST(WindowSetup, SevenVoltageLevelsSetFive) {
  auto levels = parse_vlevels("4.2;4.0;3.8;3.6;3.4;3.2;3.0");
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_DOUBLE_EQ(levels[0], 4.2);
  EXPECT_DOUBLE_EQ(levels[4], 3.4);
  // A shorter list keeps its own length and is not padded to five.
  EXPECT_EQ(parse_vlevels("3.7;3.5").size(), 2u);
  EXPECT_TRUE(parse_vlevels("").empty());
}

TEST(WindowSetup, DontMaximiseIsEightyPercent) {
  EXPECT_EQ(dont_maximise_size(1920, 1080), (std::pair{1536, 864}));
  // Fractions are cut off, not rounded: 80 percent of 1366 is 1092.8 and gives 1092, and 768 gives
  // 614.4 and so 614.
  EXPECT_EQ(dont_maximise_size(1366, 768), (std::pair{1092, 614}));
}

TEST(WindowSetup, MaxWpsIsHeldAt255) {
  // Starting from true shows that the call clears the flag itself when the value fits.
  bool held = true;
  EXPECT_EQ(max_wps(60, &held), 60);
  EXPECT_FALSE(held);
  // The limit itself is allowed, so 255 passes unchanged and does not count as held.
  EXPECT_EQ(max_wps(255, &held), 255);
  EXPECT_FALSE(held);
  // Once kept in eight bits, 256 gave a limit of 0.
  EXPECT_EQ(max_wps(256, &held), 255);
  EXPECT_TRUE(held);
  // The flag pointer may be left out by a caller that needs only the number.
  EXPECT_EQ(max_wps(100000), 255);
}

TEST(WindowSetup, TransmitterLogMenuLabels) {
  EXPECT_EQ(otx_label("Replay OTX log", false), "Replay OpenTX / BulletGCSS log");
  EXPECT_EQ(otx_label("Replay OTX log", true), "Replay OpenTX / BulletGCSS / AP log");
  // Every OTX in the label is replaced, not just the first.
  EXPECT_EQ(otx_label("Load OTX OTX log", false),
            "Load OpenTX / BulletGCSS OpenTX / BulletGCSS log");
}

TEST(WindowSetup, MapSourceCombo) {
  // The weather source stands second on purpose: leaving it out moves the later sources up one
  // row, so an index into this list is not an index into the combo.
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"bing", "Bing Proxy"},
      {"owm", "OpenWeatherMap Clouds"},
      {"osm-mapnik", "OpenStreetMap I"},
      {"osm", "OpenStreetMap"},
  };
  // The setting is matched against the shortened name shown in the combo. "OSM I" comes first and
  // begins with the same letters, so only a match on the whole name reaches "OSM".
  auto osm = choose_map_source(sources, std::string("OSM"));
  ASSERT_EQ(osm.rows.size(), 3u);
  EXPECT_EQ(osm.rows[1].name, "OSM I");
  EXPECT_EQ(osm.rows[2].name, "OSM");
  // The source at index 3 is row 2 once the weather overlay is gone.
  EXPECT_EQ(osm.active, 2u);
  EXPECT_EQ(osm.id, "osm");
  EXPECT_FALSE(osm.fallback);
  for (const auto& r : osm.rows) EXPECT_EQ(r.name.find("OpenWeatherMap"), std::string::npos);

  auto none = choose_map_source(sources, std::nullopt);
  EXPECT_TRUE(none.fallback);
  // Without a setting the first offered row is taken, and the fallback flag tells this from a real
  // match.
  EXPECT_EQ(none.active, 0u);
  EXPECT_EQ(none.id, "bing");
  // The weather overlay is never offered, not even when named.
  EXPECT_TRUE(choose_map_source(sources, std::string("OpenWeatherMap Clouds")).fallback);
  // With no sources there is no first row to fall back on, so the id stays empty.
  EXPECT_TRUE(choose_map_source({}, std::string("OSM")).id.empty());
}

}  // namespace
