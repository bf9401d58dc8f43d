// SPDX-License-Identifier: GPL-3.0-or-later
// Unit tables of the elevation tool's logic: number form, point list, options, home text,
// mission reading and writing, profile walk, rework and the revised altitudes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "base64.hpp"
#include "elevation_client.hpp"
#include "float_format.hpp"
#include "gnuplot.hpp"
#include "home_position.hpp"
#include "mission.hpp"
#include "mission_writer.hpp"
#include "options.hpp"
#include "output_capture.hpp"
#include "pe_point_decoder.hpp"
#include "point_encoding.hpp"
#include "profile.hpp"
#include "test_support.hpp"

using namespace pe;

// Checks the elevation tool's functions in memory or in temporary folders, mostly as tables of an
// input and its exact result. The helpers item() and mission_of() build missions without XML. The
// later tests follow the tool's own path: get_points walks a mission into profile points,
// update_details fills in ground and altitudes, and climb_dive_text, rework or revise_altitudes
// work on those points. The elevation lists must therefore follow the order of the points.
// Functions that print are run under a capture object created before the call.
TEST(FloatFormat, ShortestRoundTripWithExponentLimits) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {54.353, "54.353"},
      {-1.25741, "-1.25741"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.0001, "0.0001"},
      {-0.00012, "-0.00012"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {123456.0, "123456"},
      {999999.5, "999999.5"},
      {1e6, "1e+06"},
      {1234567.0, "1.234567e+06"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_float(c.v), c.text) << c.text;
    // The text must read back as the very same double, which is why 0.1 + 0.2 needs seventeen
    // digits.
    EXPECT_EQ(std::strtod(format_float(c.v).c_str(), nullptr), c.v) << c.text;
  }
}

// Worked for "F": a latitude step of +1 zig-zags to 2 and longitude 0 stays 0. Their sum is 2, so
// the index is 2 * 3 / 2 + 2 = 5, the sixth character. A repeated point is a zero step, index 0,
// hence the "A" in "FA".
TEST(PointEncoding, SmallCases) {
  struct Case {
    std::vector<LatLon> pts;
    const char* text;
  } cases[] = {
      {{{0.00001, 0}}, "F"},
      {{{0, -0.00001}}, "B"},  // -1 zig-zags to 1: index 1
      {{{0, 0}}, "A"},         // a zero step still takes a character
      {{{0.00001, 0}, {0.00001, 0}}, "FA"},
      {{{0.000014, 0}, {0.00001, 0.000004}}, "FA"},  // equal after rounding
  };
  for (const auto& c : cases) EXPECT_EQ(encode_points(c.pts), c.text);
}

TEST(PointEncoding, RoundTripsEveryPointEvenRepeats) {
  std::vector<LatLon> pts = {
      {54.35301, -4.52301},  {54.35301, -4.52301}, {54.36, -4.5}, {-33.8688, 151.2093}, {0, 0},
      {89.99999, -179.99999}};
  // Decoding with separate code keeps the encoder from being checked against itself. The inputs
  // have at most five decimals, so rounding to 1e-5 loses nothing and the tolerance covers only
  // floating-point noise.
  auto back = petest::decode_points(encode_points(pts));
  ASSERT_TRUE(back);
  // Must stop the test on a mismatch, as the loop indexes both lists. It also shows that the
  // repeated first point was not merged.
  ASSERT_EQ(back->size(), pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR((*back)[i].lat, pts[i].lat, 1e-9);
    EXPECT_NEAR((*back)[i].lon, pts[i].lon, 1e-9);
  }
}

TEST(Base64, DecodesStandardTextAndRefusesOther) {
  EXPECT_EQ(base64_decode("dGVzdC1rZXk="), "test-key");
  EXPECT_EQ(base64_decode("YWJj"), "abc");
  EXPECT_EQ(base64_decode("YQ=="), "a");
  // Refused in turn: a group with one '=' missing, a character outside the alphabet, and text
  // after the padding.
  EXPECT_FALSE(base64_decode("YQ="));
  EXPECT_FALSE(base64_decode("Y*Q="));
  EXPECT_FALSE(base64_decode("YQ==YWJj"));
}

TEST(ElevationReply, TakesFirstResourceAndIgnoresCase) {
  // The second resource's 9 must not be appended, and the capital letters in the keys must not
  // matter.
  EXPECT_EQ(parse_elevation_reply(
                R"({"ResourceSets":[{"Resources":[{"Elevations":[1,2,3]},{"elevations":[9]}]}]})"),
            (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(parse_elevation_reply(R"({"resourceSets":[{"resources":[{"elevations":[7]}]}],
                                      "statusCode":200})"),
            (std::vector<int>{7}));
  // An unusable reply gives an empty list, whether it is no JSON, has an empty level or is empty
  // itself.
  EXPECT_TRUE(parse_elevation_reply("not json").empty());
  EXPECT_TRUE(parse_elevation_reply(R"({"resourceSets":[]})").empty());
  EXPECT_TRUE(parse_elevation_reply(R"({"resourceSets":[{"resources":[]}]})").empty());
  EXPECT_TRUE(parse_elevation_reply("").empty());
}

TEST(ElevationReply, ElevationsOffTheEarthMakeNoList) {
  // 4294967396 would wrap to 100 in an int; the others would overflow the altitude sums.
  for (auto e : {"4294967396", "-2147483649", "2147483647", "100001", "-100001", "1.5"})
    EXPECT_TRUE(parse_elevation_reply(std::string(R"({"resourceSets":[{"resources":[)") +
                                      R"({"elevations":[1,)" + e + "]}]}]}")
                    .empty())
        << e;
  // The limits themselves are accepted: 100000 passes here, while 100001 is refused above.
  EXPECT_EQ(parse_elevation_reply(
                R"({"resourceSets":[{"resources":[{"elevations":[-100000,100000,0]}]}]})"),
            (std::vector<int>{-100000, 100000, 0}));
}

TEST(ElevationClient, MaskedAddressHidesKey) {
  ElevationClient c("http://127.0.0.1:9/", "s3cret");
  // Zero samples selects the List address, a positive count the Polyline one with samp added. The
  // slash ending the base address is not doubled.
  EXPECT_EQ(c.masked_url(0), "http://127.0.0.1:9/REST/v1/Elevation/List/?key=****");
  EXPECT_EQ(c.masked_url(12), "http://127.0.0.1:9/REST/v1/Elevation/Polyline/?key=****&samp=12");
}

// Each test gets a fresh fixture, so its two folders start empty and no defaults file leaks from
// one test into the next.
class DefaultsFile : public ::testing::Test {
 protected:
  testsupport::TempDir cwd, home;
};

TEST_F(DefaultsFile, LineRules) {
  testsupport::write_file(home.file(".elev-plot.rc"),
                          "rth-alt\nmargin = 12\n#sanity=400\nsanity=\nhome=51.5 -1.2\n"
                          "rth-alt=abc\nmargin=1=2\nsanity=3000\n");
  Options o;
  // The current folder is empty, so the search falls through to the home folder's file.
  read_defaults_file(find_defaults_file(cwd.path(), home.path()), o);
  // Spaces around '=' are dropped, and the later "margin=1=2" does not replace the 12.
  EXPECT_EQ(o.margin, 12);
  // Neither the name without '=' nor the value "abc" changes the default.
  EXPECT_EQ(o.rth_alt, 0);
  // The commented line and the empty value are passed over, so the last line sets it.
  EXPECT_EQ(o.sanity, 3000);
  EXPECT_EQ(o.home, "51.5 -1.2");
}

TEST_F(DefaultsFile, OverlongLineEndsTheReadingAndOnlyRegularFilesAreRead) {
  // The middle line is 8 + 65536 bytes long. The margin before it must be kept and the sanity
  // after it must stay unread.
  std::string text = "margin=12\nrth-alt=" + std::string(64 * 1024, '1') + "\nsanity=300\n";
  testsupport::write_file(home.file(".elev-plot.rc"), text);
  Options a, b;
  read_defaults_file(home.file(".elev-plot.rc"), a);
  read_defaults_text(text, b);
  // Reading from a file and reading from a string must stop at the same place.
  for (const Options* o : {&a, &b}) {
    EXPECT_EQ(o->margin, 12);
    EXPECT_EQ(o->rth_alt, 0);
    EXPECT_EQ(o->sanity, 0);
  }
  // One byte shorter is still a line; the last line needs no newline.
  Options c;
  // 8 bytes of name and '=', 65526 spaces and the digit make 65535 bytes before the newline.
  read_defaults_text("rth-alt=" + std::string(64 * 1024 - 10, ' ') + "7\nsanity=300", c);
  EXPECT_EQ(c.rth_alt, 7);
  EXPECT_EQ(c.sanity, 300);
  // A FIFO in its place would block the open: it is passed over at once.
  ASSERT_EQ(mkfifo(cwd.file(".elev-plot.rc").c_str(), 0600), 0);
  Options d;
  read_defaults_file(cwd.file(".elev-plot.rc"), d);
  EXPECT_EQ(d.margin, 0);
}

TEST_F(DefaultsFile, CurrentFolderWinsAndNoHomeReadsNone) {
  testsupport::write_file(home.file(".elev-plot.rc"), "margin=30\n");
  testsupport::write_file(cwd.file(".elev-plot.rc"), "margin=20\n");
  EXPECT_EQ(find_defaults_file(cwd.path(), home.path()), cwd.file(".elev-plot.rc"));
  // An empty home path switches the search off, even though the current folder holds a file at
  // this point.
  EXPECT_EQ(find_defaults_file(cwd.path(), ""), "");
  Options o;
  read_defaults_file(find_defaults_file(cwd.path(), home.path()), o);
  EXPECT_EQ(o.margin, 20);
  // The usage shows the file's default; the command line overrides it.
  std::string usage = usage_text("p", o);
  EXPECT_NE(usage.find("  -margin int\n    \tClearance margin (m) (default 20)\n"),
            std::string::npos);
  // Parsed into the same options that already hold the file's 20, so this shows the order the two
  // sources are applied in.
  ASSERT_EQ(parse_command_line({"-margin=5", "m.xml"}, o).status, ParseStatus::Ok);
  EXPECT_EQ(o.margin, 5);
}

TEST(CommandLine, Forms) {
  Options o;
  // One or two dashes are equal, and a value may follow a space or '='. A switch given alone, such
  // as -upland, means true; -keep=false needs the '=' form.
  auto r = parse_command_line({"--home", "1,2", "-upland", "--force-alt=1", "-keep=false",
                               "--no-graph=true", "-svg=a.svg", "mission.xml", "-margin=9"},
                              o);
  ASSERT_EQ(r.status, ParseStatus::Ok);
  EXPECT_EQ(o.home, "1,2");
  EXPECT_TRUE(o.upland);
  EXPECT_EQ(o.force_alt, 1);
  EXPECT_FALSE(o.keep);
  EXPECT_TRUE(o.no_graph);
  EXPECT_EQ(o.svg, "a.svg");
  EXPECT_EQ(o.mission, "mission.xml");
  EXPECT_EQ(o.margin, 0);  // parsing stopped at the mission file

  // In turn: an unknown name, a value that is no number, a missing value, a bad truth value and
  // three dashes.
  for (auto args : std::vector<std::vector<std::string>>{
           {"-nosuch"}, {"-margin=abc"}, {"-margin"}, {"-upland=maybe"}, {"---x"}}) {
    Options b;
    EXPECT_EQ(parse_command_line(args, b).status, ParseStatus::Bad) << args[0];
  }
  for (auto h : {"-h", "--help", "-help"}) {
    Options b;
    EXPECT_EQ(parse_command_line({h}, b).status, ParseStatus::Help);
  }
}

TEST(HomeText, AllFormsGiveTheSamePosition) {
  // A comma may part the two numbers or be their decimal sign. "51,5,-1,2" has four pieces, which
  // pair up as 51.5 and -1.2.
  for (auto t : {"51.5 -1.2", "51.5;-1.2", "51.5,-1.2", "51,5;-1,2", "51,5,-1,2"}) {
    auto h = parse_home(t);
    EXPECT_TRUE(h.set) << t;
    EXPECT_DOUBLE_EQ(h.lat, 51.5) << t;
    EXPECT_DOUBLE_EQ(h.lon, -1.2) << t;
  }
  EXPECT_FALSE(parse_home("").set);
  EXPECT_FALSE(parse_home("51.5").set);
  // Three pieces could be split in more than one way, so no home is set.
  EXPECT_FALSE(parse_home("1,2,3").set);
  // Two fields are enough to set a home; text that is no number reads as 0.
  auto junk = parse_home("abc def");
  EXPECT_TRUE(junk.set);
  EXPECT_EQ(junk.lat, 0);
}

TEST(SvgName, QuotesBackslashesAndNewlinesAreRefused) {
  std::string why;
  EXPECT_TRUE(svg_name_ok("/tmp/plot 1.svg", why));
  // The name ends up between double quotes in the gnuplot script's "set output" line, where these
  // characters would end the string or change its meaning. The space in the accepted name does no
  // harm there.
  for (auto bad : {"a\".svg", "a\\b.svg", "a\n.svg"}) EXPECT_FALSE(svg_name_ok(bad, why)) << bad;
}

namespace {

// Wraps the items in a complete document, which the truncation test then cuts at chosen places.
std::string items_xml(const std::string& items) {
  return "<?xml version=\"1.0\"?>\n<mission><version value=\"x\"/>" + items + "</mission>";
}

// The parameters are narrowed to 16 bits, so callers must stay within -32768 to 32767. A p3 of 1
// makes the altitude absolute; the default 0 makes it relative to home.
MissionItem item(int no, const char* action, double lat, double lon, int alt, int p1 = 0,
                 int p2 = 0, int p3 = 0) {
  MissionItem it;
  it.no = no;
  it.action = action;
  it.lat = lat;
  it.lon = lon;
  it.alt = alt;
  it.p1 = static_cast<int16_t>(p1);
  it.p2 = static_cast<int16_t>(p2);
  it.p3 = static_cast<int16_t>(p3);
  return it;
}

// Goes through new_multi_mission so that the last item gets its flag as in a mission that was
// read. Only the first segment is kept, which is the whole list here because item() sets no flag
// that would split it.
Mission mission_of(std::vector<MissionItem> items) {
  Mission m;
  m.items = new_multi_mission(items).segments[0].items;
  return m;
}

// Reduces a walk to its names, so that order and repeats can be compared in one line.
std::vector<std::string> names(const std::vector<Point>& pts) {
  std::vector<std::string> out;
  for (const auto& p : pts) out.push_back(p.wpname);
  return out;
}

}  // namespace

TEST(MissionReader, CaseSplitRenumberAndBadAttributes) {
  testsupport::StdoutCapture capture;
  // Element names match in either case, attribute names do not. The flag 165 on the third item
  // closes the first mission, and the item inside the unknown Extra element is still found and
  // opens the second.
  auto mm = read_xml_mission(
      "<MISSION><Version value=\"2\"/><tovo zoom=\"7\" cx=\"1.5\"><details/></tovo>"
      "<MISSIONITEM no=\"5\" action=\"WAYPOINT\" LAT=\"3\" lon=\"2\" alt=\"50\"/>"
      "<missionitem no=\"6\" action=\"WAYPOINT\" lat=\"1\" parameter1=\"70000\" lon=\"2\">"
      "<inner/></missionitem>"
      "<missionitem no=\"7\" action=\"RTH\" flag=\"165\"/>"
      "<Extra><missionitem no=\"1\" action=\"WAYPOINT\" lat=\"9\" lon=\"9\"/></Extra>"
      "</MISSION>");
  std::string out = capture.text();
  // An unknown element is reported inside an item as well as at the top, but the one inside tovo
  // is not.
  EXPECT_EQ(out, "Unknown MWXML tag inner\nUnknown MWXML tag Extra\n");
  EXPECT_EQ(mm.version, "2");
  ASSERT_EQ(mm.segments.size(), 2u);
  EXPECT_EQ(mm.segments[0].meta.zoom, 7);
  const auto& a = mm.segments[0].items;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].no, 1);
  EXPECT_EQ(a[0].lat, 0);  // "LAT" is not "lat"
  EXPECT_EQ(a[0].alt, 50);
  // lat stands before the bad parameter1 and keeps its value; 70000 is above the 16-bit limit of
  // 32767.
  EXPECT_EQ(a[1].lat, 1);
  EXPECT_EQ(a[1].p1, 0);  // out of range: it and the later "lon" stay 0
  EXPECT_EQ(a[1].lon, 0);
  // Numbers are given afresh from 1 in each mission, so 5, 6 and 7 become 1, 2 and 3.
  EXPECT_EQ(a[2].no, 3);
  ASSERT_EQ(mm.segments[1].items.size(), 1u);
  EXPECT_EQ(mm.segments[1].items[0].no, 1);
  // The document has no flag on this item; the reader adds it to the last one.
  EXPECT_EQ(mm.segments[1].items[0].flag, kLastItemFlag);
}

TEST(MissionReader, LastFlaggedItemMakesOneMission) {
  // Starts with text so that the check below shows a good read clears it.
  std::string error = "unset";
  auto one = read_xml_mission(
      items_xml("<missionitem no=\"1\" action=\"WAYPOINT\" lat=\"1\" lon=\"1\" flag=\"165\"/>"),
      &error);
  // The flag ends a mission, but with no item after it no empty second one may follow.
  EXPECT_EQ(one.segments.size(), 1u);
  EXPECT_EQ(error, "");
}

TEST(MissionReader, TruncatedOrMalformedDocumentsReadAsNothing) {
  const std::string whole = items_xml(
      "<missionitem no=\"1\" action=\"WAYPOINT\" lat=\"1\" lon=\"1\"></missionitem>"
      "<missionitem no=\"2\" action=\"WAYPOINT\" lat=\"2\" lon=\"2\"></missionitem>");
  const std::string second = "<missionitem no=\"2\"";
  // Ten bytes past the number ends the text after action="W, in the middle of an attribute value.
  const std::string inside = whole.substr(0, whole.find(second) + second.size() + 10);
  const std::string cases[] = {
      inside,                                                // cut inside the second item
      whole.substr(0, whole.find("<missionitem no=\"2\"")),  // cut between items
      whole.substr(0, whole.size() - 3),                     // cut in the end tag
      "",
      "just text",
      "<mission><missionitem no=\"1\" lat=\"1\"></mission>",  // unclosed item
  };
  for (const auto& c : cases) {
    std::string error;
    testsupport::StdoutCapture out;
    auto mm = read_xml_mission(c, &error);
    EXPECT_EQ(out.text(), "") << c;
    // rfind from position 0 compares the start of the text only. What follows is the parser's own
    // reason and is left open.
    EXPECT_EQ(error.rfind("not a complete mission file (", 0), 0u) << c << ": " << error;
    EXPECT_NE(error.find(" at byte "), std::string::npos) << error;
    // A failed read still gives one empty segment, so segments[0] can be used without a check.
    ASSERT_EQ(mm.segments.size(), 1u);
    EXPECT_TRUE(mm.segments[0].items.empty()) << c;
  }
  std::string error;
  // The uncut text gives both items, so the failures above come from the cuts.
  EXPECT_EQ(read_xml_mission(whole, &error).segments[0].items.size(), 2u);
  EXPECT_EQ(error, "");
}

TEST(MissionReader, DeepNestingIsWalkedWithoutRecursion) {
  // Far deeper than a call per level could go; every level is a known element, so nothing
  // is printed, and the item at the bottom and the one after the nest are both found.
  constexpr int kDepth = 300000;
  std::string doc;
  // A level takes 9 bytes to open and 10 to close, so 20 for each is enough to avoid growing the
  // string.
  doc.reserve(kDepth * 20 + 200);
  for (int i = 0; i < kDepth; ++i) doc += "<mission>";
  doc += "<missionitem no=\"1\" action=\"WAYPOINT\" lat=\"1\" lon=\"2\"/>";
  // One end tag is held back, so that Extra and the second item still lie inside the outermost
  // mission.
  for (int i = 0; i < kDepth - 1; ++i) doc += "</mission>";
  doc += "<Extra/><missionitem no=\"2\" action=\"RTH\"/></mission>";
  std::string error;
  testsupport::StdoutCapture out;
  auto mm = read_xml_mission(doc, &error);
  EXPECT_EQ(out.text(), "Unknown MWXML tag Extra\n");
  EXPECT_EQ(error, "");
  ASSERT_EQ(mm.segments[0].items.size(), 2u);
  EXPECT_EQ(mm.segments[0].items[0].lon, 2);
  EXPECT_EQ(mm.segments[0].items[1].action, "RTH");
}

TEST(MissionCheck, PositionsOffTheGlobeAreRefusedByItem) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  struct Case {
    double lat, lon;
    const char* message;  // empty: accepted
  } cases[] = {
      {90, 180, ""},
      {-90, -180, ""},
      {0, 0, ""},
      {nan, 1, "Mission item 2 (WAYPOINT): latitude NaN out of range"},
      {1e308, 1, "Mission item 2 (WAYPOINT): latitude 1e+308 out of range"},
      {1, 9e13, "Mission item 2 (WAYPOINT): longitude 9e+13 out of range"},
      {-90.000001, 0, "Mission item 2 (WAYPOINT): latitude -90.000001 out of range"},
      {0, 180.5, "Mission item 2 (WAYPOINT): longitude 180.5 out of range"},
      {0, -inf, "Mission item 2 (WAYPOINT): longitude -Inf out of range"},
  };
  for (const auto& c : cases) {
    // The tested position is the second item, so a message that named the first one would fail.
    auto m = mission_of({item(1, "WAYPOINT", 50, 0, 50), item(2, "WAYPOINT", c.lat, c.lon, 50)});
    auto stop = check_positions(m);
    if (!*c.message) {
      // The text after << is evaluated only when the check fails, so an empty result is not
      // dereferenced.
      EXPECT_FALSE(stop) << stop->message;
      continue;
    }
    // Ends the test here if nothing was refused, as the lines below read through the result.
    ASSERT_TRUE(stop) << c.message;
    EXPECT_EQ(stop->message, c.message);
    EXPECT_EQ(stop->status, 1);
  }
  // Items that make no point are checked too: a revised mission would carry them.
  auto rth = mission_of({item(1, "WAYPOINT", 50, 0, 50), item(2, "RTH", nan, 0, 0)});
  EXPECT_EQ(check_positions(rth)->message, "Mission item 2 (RTH): latitude NaN out of range");
}

TEST(PointEncoding, DefinedForAnyInput) {
  // The positions are checked before the encoder, but it must not overflow for any input.
  std::vector<LatLon> pts = {{1e308, 9e13}, {-1e308, -9e13}, {std::nan(""), 0}, {9e13, 9e13}};
  // The bytes are not pinned down for such input; the call has to return with some text.
  EXPECT_FALSE(encode_points(pts).empty());
}

TEST(MissionCheck, Errors) {
  HomePosition none, home{50, 0, true};
  auto rel = mission_of({item(1, "WAYPOINT", 50.001, 0, 50)});
  // A relative altitude has no meaning without the ground height at home.
  EXPECT_EQ(check_for_home(rel, none, 0)->message, "No home and relative altitudes");
  // A limit of 0 means no limit: the point is about 111 m from home and passes.
  EXPECT_FALSE(check_for_home(rel, home, 0));
  auto nogeo = mission_of({item(1, "RTH", 0, 0, 0), item(2, "JUMP", 0, 0, 0, 1, 1)});
  // Neither RTH nor JUMP brings a position of its own, so nothing is left to draw, even with a
  // home.
  EXPECT_EQ(check_for_home(nogeo, home, 0)->message, "No geographic points found");
  auto far = mission_of({item(1, "WAYPOINT", 50.01, 0, 50)});  // about 1112 m
  auto stop = check_for_home(far, home, 1000);
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, "Acceptable first WP distance 1111 exceeded 1000");
  EXPECT_EQ(stop->status, 1);
}

TEST(MissionWriter, ExactLayout) {
  Mission m;
  m.version = "0.0-rc0";
  m.meta.cx = 0.00001;
  m.meta.stamp = "2026-01-01T00:00:00Z";
  m.meta.generator = "g&<\"";
  // item() sets no flag; the 165 in the expected text comes from new_multi_mission, as this is the
  // last item.
  m.items = new_multi_mission({item(1, "WAYPOINT", 54.353, -4.5, 50, 0, 0, 1)}).segments[0].items;
  EXPECT_EQ(mission_xml(m),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            " <mission>\n"
            "  <version value=\"0.0-rc0\"></version>\n"
            "  <tovo zoom=\"0\" cx=\"1e-05\" cy=\"0\" home-x=\"0\" home-y=\"0\" "
            "save-date=\"2026-01-01T00:00:00Z\" generator=\"g&amp;&lt;&quot;\"></tovo>\n"
            "  <missionitem no=\"1\" action=\"WAYPOINT\" lat=\"54.353\" lon=\"-4.5\" alt=\"50\" "
            "parameter1=\"0\" parameter2=\"0\" parameter3=\"1\" flag=\"165\"></missionitem>\n"
            " </mission>\n");
  // Reading the text back shows that the escaped generator returns to its first form and the
  // latitude is unchanged.
  auto back = read_xml_mission(mission_xml(m));
  EXPECT_EQ(back.segments[0].meta.generator, "g&<\"");
  EXPECT_EQ(back.segments[0].items[0].lat, 54.353);
}

TEST(Profile, JumpsRepeatPointsAndEndAtRth) {
  HomePosition home{50, 0, true};
  // JUMP takes its target from p1 and its repeats from p2: one jump back to item 1 adds WP1 and
  // WP2 once more. The walk ends at RTH, so item 5 makes no point.
  auto m = mission_of({item(1, "WAYPOINT", 50.001, 0, 50), item(2, "WAYPOINT", 50.002, 0, 50),
                       item(3, "JUMP", 0, 0, 0, 1, 1), item(4, "RTH", 0, 0, 0),
                       item(5, "WAYPOINT", 50.003, 0, 50)});
  auto pts = get_points(m, home);
  EXPECT_EQ(names(pts), (std::vector<std::string>{"HOME", "WP1", "WP2", "WP1", "WP2", "RTH"}));
  EXPECT_EQ(pts.back().set, kSetRth);
  // RTH is a return to home, not a place in the mission, so it carries no item number.
  EXPECT_EQ(pts.back().wpno, -1);
  // pts[4] is the second WP2, 0.002 degrees north of home; at about 111.2 km a degree the way back
  // is 222.4 m.
  EXPECT_NEAR(pts.back().d, pts[4].d + 222.4, 0.5);
}

TEST(Profile, ForeverAndInvalidJumpsArePassedOverAndWalksAreBounded) {
  HomePosition home{50, 0, true};
  // A count of -1 would repeat forever, 42 lies past the last item and 0 before the first. The
  // three jumps are skipped, and SET_POI makes no point, so WP6 follows WP1.
  auto m = mission_of({item(1, "WAYPOINT", 50.001, 0, 50), item(2, "JUMP", 0, 0, 0, 1, -1),
                       item(3, "JUMP", 0, 0, 0, 42, 3), item(4, "JUMP", 0, 0, 0, 0, 3),
                       item(5, "SET_POI", 1, 1, 0), item(6, "WAYPOINT", 50.002, 0, 50)});
  testsupport::StderrCapture capture;
  auto pts = get_points(m, home);
  std::string err = capture.text();
  EXPECT_EQ(names(pts), (std::vector<std::string>{"HOME", "WP1", "WP6"}));
  EXPECT_NE(err.find("invalid target 42"), std::string::npos);
  EXPECT_NE(err.find("invalid target 0"), std::string::npos);

  // Two jumps back to the same item with 30000 repeats each would give a huge walk, so the point
  // limit has to end it.
  auto loop = mission_of({item(1, "WAYPOINT", 50.001, 0, 50), item(2, "JUMP", 0, 0, 0, 1, 30000),
                          item(3, "JUMP", 0, 0, 0, 1, 30000)});
  testsupport::StderrCapture quiet;
  auto many = get_points(loop, home);
  quiet.text();
  EXPECT_LE(many.size(), kMaxProfilePoints);
}

TEST(Profile, WithoutHomeTheFirstItemOnlyStartsThePath) {
  auto m = mission_of(
      {item(1, "WAYPOINT", 50.0, 0, 150, 0, 0, 1), item(2, "WAYPOINT", 50.001, 0, 150, 0, 0, 1)});
  auto pts = get_points(m, HomePosition{});
  // WP1 serves as the start for the distance to WP2 but gets no point itself.
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].wpname, "WP2");
  update_details(pts, {100}, {});
  // The leg has no named start, so the name column is left blank: five spaces, the dash, and then
  // WP2.
  EXPECT_EQ(climb_dive_text(pts, false).substr(0, 12), "     -  WP2\t");
}

TEST(Profile, FillAltitudesAndClimbLine) {
  HomePosition home{50, 0, true};
  // WP1 about 500 m north of home, relative 50 m; WP2 absolute 300 m.
  auto m = mission_of({item(1, "WAYPOINT", 50.0044966, 0, 50),
                       item(2, "WAYPOINT", 50.009, 0, 300, 0, 0, 1), item(3, "RTH", 0, 0, 0)});
  auto pts = get_points(m, home);
  ProfileSettings s;
  s.rth_alt = 40;
  // One elevation for each point, in order HOME, WP1, WP2, RTH. The 999 for RTH must be ignored,
  // since the return ends at home.
  update_details(pts, {100, 120, 130, 999}, s);
  // Relative: 50 above the home ground of 100. The terrain of 120 under the point does not enter.
  EXPECT_EQ(pts[1].az, 150);
  EXPECT_EQ(pts[1].xz, 150);
  EXPECT_EQ(pts[2].az, 300);
  // mz is the height above home: 300 - 100.
  EXPECT_EQ(pts[2].mz, 200);
  EXPECT_EQ(pts[3].gz, 100);
  // Home ground of 100 plus the return altitude of 40.
  EXPECT_EQ(pts[3].az, 140);
  std::string lines = climb_dive_text(pts, true);
  // A rise of 50 m over 500 m is atan(0.1), or 5.7 degrees.
  EXPECT_EQ(lines.substr(0, lines.find('\n') + 1), "HOME -  WP1\t  5.7\u00b0\t(climb)\n");
  EXPECT_NE(lines.find(" WP2 -  RTH\t"), std::string::npos);
  EXPECT_NE(lines.find("(dive)\n"), std::string::npos);

  s.no_mission_alts = true;
  s.margin = 20;
  update_details(pts, {100, 120, 130, 999}, s);
  // Without the mission's altitudes each point stands at its ground plus the margin: 120 + 20 here
  // and 130 + 20 for the next.
  EXPECT_EQ(pts[1].xz, 140);
  EXPECT_EQ(pts[2].xz, 150);
}

TEST(Rework, RaisesBothEndsOfALegOverAHill) {
  std::vector<Point> pts(4);
  double ds[] = {0, 100, 500, 600};
  for (int i = 0; i < 4; ++i) {
    pts[i].d = ds[i];
    pts[i].xz = 200;
    pts[i].gz = 100;
    pts[i].wpno = i;
    pts[i].wpname = "WP" + std::to_string(i);
  }
  pts[0].set = kSetHome;
  // 60 samples spread over the 600 m path, so index 30 falls near 300 m, between the points at 100
  // and 500.
  std::vector<int> samples(60, 100);
  samples[30] = 250;  // a hill halfway between the second and the third point
  rework(pts, samples, 10);
  // The hill of 250 plus the margin of 10 asks for 260, and both ends of the leg are lifted to it.
  EXPECT_EQ(pts[1].xz, 260);
  EXPECT_EQ(pts[2].xz, 260);
  EXPECT_EQ(pts[1].set, kSetAltered);
  EXPECT_EQ(pts[2].set, kSetAltered);
  // The neighbouring legs see ground of 100 and already clear it, so their outer ends stay.
  EXPECT_EQ(pts[0].xz, 200);
  EXPECT_EQ(pts[3].xz, 200);
}

TEST(Rework, ZeroLengthLegsAndNoSamplesStayFinite) {
  std::vector<Point> pts(5);
  double ds[] = {0, 0, 0, 300, 300};
  for (int i = 0; i < 5; ++i) {
    pts[i].d = ds[i];
    pts[i].xz = 100;
  }
  // With no terrain there is nothing to clear, so the altitudes must not move.
  rework(pts, {}, 10);
  for (const auto& p : pts) EXPECT_EQ(p.xz, 100);
  rework(pts, std::vector<int>(20, 200), 10);
  // Points at the same distance make legs of zero length. The wide bound catches a division by
  // that length without fixing the exact altitudes.
  for (const auto& p : pts) EXPECT_LT(std::abs(p.xz), 100000);
  std::vector<Point> flat(3);
  rework(flat, std::vector<int>(4, 50), 0);  // a path of no length
  for (const auto& p : flat) EXPECT_LT(std::abs(p.xz), 100000);
}

TEST(ReviseAltitudes, RelativeAbsoluteForcedAndLanding) {
  HomePosition home{50, 0, true};
  auto m = mission_of({item(1, "WAYPOINT", 50.001, 0, 10),
                       item(2, "WAYPOINT", 50.002, 0, 10, 0, 0, 1), item(3, "LAND", 50.003, 0, 0)});
  auto pts = get_points(m, home);
  update_details(pts, {100, 110, 120, 130}, {});
  // Sets a planned altitude of 150 everywhere, so the results below differ only by how each item
  // states its altitude. Home is no mission item and is not marked.
  for (auto& p : pts) {
    p.xz = 150;
    if (p.set != kSetHome) p.set = kSetAltered;
  }
  ProfileSettings s;
  Mission a = m;
  // The call changes the mission and may change the points, so each case works on its own copies.
  auto pa = pts;
  ASSERT_FALSE(revise_altitudes(a, pa, s));
  EXPECT_EQ(a.items[0].alt, 50);   // relative: above the home ground
  EXPECT_EQ(a.items[1].alt, 150);  // absolute

  s.force_alt = 1;
  s.upland = true;
  Mission b = m;
  auto pb = pts;
  for (auto& p : pb) p.set = kSetNone;  // forcing alone marks the relative points
  ASSERT_FALSE(revise_altitudes(b, pb, s));
  EXPECT_EQ(b.items[0].p3, 1);
  // Forcing turns the relative item into an absolute one: the 150 is written as it is, without
  // taking off the home ground of 100.
  EXPECT_EQ(b.items[0].alt, 150);
  EXPECT_EQ(b.items[1].alt, 10);  // already absolute: untouched
  EXPECT_EQ(b.items[2].p3, 1);
  EXPECT_EQ(b.items[2].p2, 130);  // landing elevation, absolute

  Mission c = m;
  auto pc = pts;
  // pts[2] belongs to item 2; a number that does not match the mission must be refused with a
  // message.
  pc[2].wpno = 9;
  EXPECT_EQ(revise_altitudes(c, pc, {})->message, "WPNo mismatched, doomed");
}

TEST(ReviseAltitudes, RepeatedPointGetsItsHighestAltitude) {
  HomePosition home{50, 0, true};
  // The jump gives WP1 two points for a single item, so one altitude has to serve both passes.
  auto m = mission_of({item(1, "WAYPOINT", 50.001, 0, 10), item(2, "JUMP", 0, 0, 0, 1, 1)});
  auto pts = get_points(m, home);
  ASSERT_EQ(names(pts), (std::vector<std::string>{"HOME", "WP1", "WP1"}));
  update_details(pts, {100, 100, 100}, {});
  pts[1].xz = 180;
  pts[2].xz = 220;
  // Only the first pass is marked as altered, yet the higher altitude of the second must still
  // count.
  pts[1].set = kSetAltered;
  ASSERT_FALSE(revise_altitudes(m, pts, {}));
  // 220, the higher of the two, less the home ground of 100.
  EXPECT_EQ(m.items[0].alt, 120);
}

TEST(Gnuplot, DataFilesAndScriptLines) {
  int low = 99999;
  // Five samples over 1000 m stand 250 m apart, and the third column is the ground plus the margin
  // of 5. low starts above every sample and returns the smallest.
  std::string t = terrain_csv({10, 20, 30, 40, 50}, 1000, 5, low);
  EXPECT_EQ(t,
            "Dist\tAMSL\tMargin\n0\t10\t15\n250\t20\t25\n500\t30\t35\n750\t40\t45\n"
            "1000\t50\t55\n");
  EXPECT_EQ(low, 10);
  int one = 99999;
  // A single sample has no spacing to divide by and is put at distance 0.
  EXPECT_EQ(terrain_csv({7}, 1000, 0, one), "Dist\tAMSL\tMargin\n0\t7\t7\n");

  std::vector<Point> pts(2);
  pts[0].wpname = "HOME";
  pts[1].wpname = "WP1";
  // A distance with a fraction, to show that the tics round it to 500.
  pts[1].d = 499.6;
  PlotSettings s;
  s.window = false;
  s.svg = "out.svg";
  // With the window off no terminal name is needed, and the script must not push or pop one.
  std::string svg_only = plot_script(pts, s, "", "T", "M", 5);
  EXPECT_EQ(svg_only.find("set terminal push"), std::string::npos);
  EXPECT_EQ(svg_only.find("set termopt"), std::string::npos);
  EXPECT_NE(svg_only.find("set xtics (0,500)\n"), std::string::npos);
  EXPECT_NE(svg_only.find("set x2tics (\"HOME\" 0,\"WP1\" 500)\n"), std::string::npos);
  EXPECT_NE(svg_only.find("set yrange [  5 : ]\n"), std::string::npos);
  // The margin and adjusted settings are still at their defaults, so neither line may be drawn.
  EXPECT_EQ(svg_only.find("Margin"), std::string::npos);
  EXPECT_EQ(svg_only.find("Adjust"), std::string::npos);
  s.window = true;
  s.margin = 20;
  s.adjusted = true;
  std::string both = plot_script(pts, s, "qt", "T", "M", 5);
  EXPECT_NE(both.find("set grid\nset termopt enhanced\nset termopt font \"sans,8\"\n"
                      "set terminal qt size 960,400\nset xtics font \", 7\"\n"),
            std::string::npos);
  // The plot goes to the window first, then once more to the SVG file. The pop and the replot
  // bring the window back afterwards.
  EXPECT_NE(both.find("set terminal push\nset terminal svg size 960 320 dynamic background rgb "
                      "'white' font 'sans,8' rounded\nset output \"out.svg\"\nplot 'T' using 1:2 "
                      "t \"Terrain\" w filledcurve y1=5 lt -1 lw 2  lc rgb \"#40a4cbb8\", 'M' "
                      "using 1:2 t \"Mission\" w lines lt -1 lw 2  lc rgb \"red\", 'T' using 1:3 "
                      "t \"Margin 20m\" w lines lt -1 lw 2  lc rgb \"web-blue\", 'M' using 1:3 t "
                      "\"Adjust\" w lines lt -1 lw 2  lc rgb \"orange\"\nset terminal pop\nset "
                      "output\nreplot\n"),
            std::string::npos);
  // The listing is turned into a set of bits, one for each terminal recognised.
  EXPECT_EQ(terminals_in("\n          qt  Qt\n         x11  X11\n"), kTermQt | kTermX11);
  // With both available wxt is chosen before x11; with none the name is empty.
  EXPECT_EQ(pick_terminal(kTermWxt | kTermX11), "wxt");
  EXPECT_EQ(pick_terminal(0), "");
}
