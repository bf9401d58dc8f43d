// SPDX-License-Identifier: GPL-3.0-or-later
// Mission XML files: the writer against golden files, the reader's rules, round trips
// through JSON, hostile documents, locales and saving.
#include "mission/xml_io.hpp"
#include "link/protocol/msp_action.hpp"
#include "mission/json_io.hpp"

#include "golden.hpp"
#include "mission_test_util.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using missiontest::build;
using missiontest::fixed_dates;
using missiontest::fixture;
using missiontest::item;
using missiontest::read_fixture;
using A = MSPAction;

namespace {

// Checks the mission XML writer and reader against each other, against golden files and against
// the JSON form. golden_set builds the two missions that the golden files hold, and several tests
// compare with them again after reading. Small documents put together in the tests pin down how
// items are split into missions, numbered and converted. The last tests cover refused input,
// special files and failing saves; the locale and the file-size limit they change belong to the
// whole process and are put back before results are checked.
class XmlIO : public ::testing::Test {};

// The mission without its items. Home must be set here already, because golden_set's home item
// takes its position from it. 7.3 has no exact binary form, so it shows whether the writer keeps
// enough digits.
Mission golden_first() {
  Mission m;
  m.version = "2.3.0";
  m.zoom = 15;
  m.homey = 51.5;
  m.homex = -0.1;
  m.fly_time = 300;
  m.nav_speed = 7.3;
  m.loiter_time = 30;
  return m;
}

// The missions behind the golden files.
std::vector<Mission> golden_set() {
  // The first mission is filled by hand, since build starts from a new mission and would not carry
  // the version, zoom and times set in golden_first.
  Mission first = golden_first();
  std::vector<MissionItem> items = {
      item(A::WAYPOINT, 51.5012345, -0.1012345, 40, 500),
      item(A::POSHOLD_TIME, 51.502, -0.102, 45, 30),
      item(A::SET_POI, 51.503, -0.103, 0),
      item(A::WAYPOINT, 0, 0, 50),  // home item
      item(A::JUMP, 0, 0, 0, 1, 2),
      item(A::SET_HEAD, 0, 0, 0, 270),
      item(A::RTH, 0, 0, 30, 1),
  };
  // The same steps as in build: number from 1, check, then raise max_alt. The check may change the
  // item, so its altitude is looked at afterwards. The highest here is 50, from the home item.
  for (size_t i = 0; i < items.size(); i++) {
    items[i].no = static_cast<int>(i) + 1;
    first.check_wp_sanity(items[i]);
    if (items[i].alt > first.max_alt) first.max_alt = items[i].alt;
  }
  first.update_meta(items);

  Mission second = build(
      {item(A::WAYPOINT, -33.8688, 151.2093, 120), item(A::LAND, -33.87, 151.21, 0, 0, 5, 0)});
  // The second mission gets a version so that a writer putting it in the file would break the
  // golden comparison; reading back expects none for this mission.
  second.zoom = 12;
  second.version = "not written: only the first mission's version is";
  return {first, second};
}

// Dates are fixed first, as a save date differs from run to run and no golden file could match it.
void expect_golden(const std::string& text, const std::string& name) {
  EXPECT_TRUE(testsupport::matches_golden(fixed_dates(text), "mission/" + name));
}

// One pair of missions is written in five ways: the first alone, both indented, both compact, both
// with the ugly option, and the first alone with the upper-case and meta options and a generator
// name of its own.
TEST_F(XmlIO, WriterMatchesGoldenFiles) {
  auto set = golden_set();
  expect_golden(xml_io::to_xml_string(std::span(set).first(1), true), "single.mission");
  expect_golden(xml_io::to_xml_string(set, true), "set.mission");
  expect_golden(xml_io::to_xml_string(set, false), "set-compact.mission");
  xml_io::WriteOptions ugly;
  ugly.ugly = true;
  expect_golden(xml_io::to_xml_string(set, true, ugly), "set-ugly.mission");
  xml_io::WriteOptions planner;
  planner.uc = planner.meta = true;
  planner.generator = "tovo-area-planner";
  expect_golden(xml_io::to_xml_string(std::span(set).first(1), true, planner), "upper.mission");
}

// The three layouts of the full set must give the same missions, so the checks in the loop do not
// depend on the layout. The upper-case file holds one mission and is checked apart.
TEST_F(XmlIO, GoldenFilesReadBackWhole) {
  const auto set = golden_set();
  for (const char* name : {"set.mission", "set-compact.mission", "set-ugly.mission"}) {
    SCOPED_TRACE(name);
    auto got = xml_io::read_xml_file(fixture(name)).value();
    ASSERT_EQ(got.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
      EXPECT_TRUE(got[i].is_equal(set[i]));
      ASSERT_EQ(got[i].size(), set[i].size());
      // Flags are compared one by one in addition to is_equal, so a lost home or end mark shows up
      // with its index.
      for (size_t k = 0; k < set[i].size(); k++)
        EXPECT_EQ(got[i].ways()[k].flag, set[i].ways()[k].flag) << k;
    }
    const Mission& m = got[0];
    EXPECT_EQ(m.version.value_or(""), "2.3.0");
    EXPECT_EQ(m.zoom, 15u);
    EXPECT_EQ(m.homey, 51.5);
    EXPECT_EQ(m.homex, -0.1);
    EXPECT_EQ(m.npoints, 7u);
    EXPECT_EQ(m.fly_time, 300);
    EXPECT_EQ(m.loiter_time, 30);
    EXPECT_EQ(m.nav_speed, 7.3);  // 17 significant digits read back exactly
    // The file holds the distance in whole metres, so the value read equals the rounded one and
    // not the exact one in memory.
    EXPECT_EQ(m.distance, std::round(set[0].distance));
    EXPECT_EQ(m.max_alt, 50);
    EXPECT_EQ(m.ways()[3].flag, MissionItem::FLAG_HOME);
    // The item was given as 0,0; the check moved it to home, and the file must bring that position
    // back.
    EXPECT_EQ(m.ways()[3].lat, 51.5);
    EXPECT_FALSE(got[1].version);
    EXPECT_EQ(got[1].zoom, 12u);
    EXPECT_EQ(got[1].npoints, 2u);
    // Numbers start again at 1 even from the ugly file, where the first mission has 7 items and
    // the second therefore begins at 8.
    EXPECT_EQ(got[1].ways()[0].no, 1);
  }
  auto upper = xml_io::read_xml_file(fixture("upper.mission")).value();
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_TRUE(upper[0].is_equal(set[0]));
  EXPECT_EQ(upper[0].zoom, 15u);
  EXPECT_EQ(upper[0].version.value_or(""), "2.3.0");
}

// A flag of 72 on a middle item must survive, while the last item gets 165 whatever it had. With
// the ugly option the numbers run on through the set, so the second mission starts at 4; otherwise
// each mission starts at 1.
TEST_F(XmlIO, WriterNumbersAndMarksByPosition) {
  auto three = [] {
    return build({item(A::WAYPOINT, 1, 1), item(A::WAYPOINT, 1.1, 1, 0, 0, 0, 0, 72),
                  item(A::WAYPOINT, 1.2, 1)});
  };
  std::vector<Mission> set = {three(), three()};
  for (bool ugly : {false, true}) {
    SCOPED_TRACE(ugly);
    xml_io::WriteOptions options;
    options.ugly = ugly;
    const std::string text = xml_io::to_xml_string(set, false, options);
    // "no/flag" of each item element in order.
    std::vector<std::string> got;
    // Searching from the start of an item finds that item's own attribute. The 2 added to the
    // name's length steps over the equals sign and opening quote: for no=\"3\" the value begins 4
    // characters after the n.
    auto value_at = [&](size_t from, const std::string& attr) {
      size_t p = text.find(attr + "=\"", from) + attr.size() + 2;
      return text.substr(p, text.find('"', p) - p);
    };
    for (size_t p = text.find("<missionitem "); p != std::string::npos;
         p = text.find("<missionitem ", p + 1))
      got.push_back(value_at(p, "no") + "/" + value_at(p, "flag"));
    const std::vector<std::string> want =
        ugly ? std::vector<std::string>{"1/0", "2/72", "3/165", "4/0", "5/72", "6/165"}
             : std::vector<std::string>{"1/0", "2/72", "3/165", "1/0", "2/72", "3/165"};
    EXPECT_EQ(got, want);
    // Both numberings must split in the same place on reading, because the end mark and not the
    // number ends a mission.
    auto back = xml_io::read_xml_string(text).value();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].size(), 3u);
    EXPECT_EQ(back[1].size(), 3u);
  }
}

// A stale point count or stored numbering must neither split nor merge missions: the
// end mark goes on each mission's last item by position and nowhere else.
TEST_F(XmlIO, StaleCountsDoNotSplitOrMergeMissions) {
  Mission stale =
      build({item(A::WAYPOINT, 1, 1), item(A::WAYPOINT, 1.1, 1), item(A::WAYPOINT, 1.2, 1)});
  // The count now says 2 while the mission holds 3 items. A writer trusting it would put the end
  // mark one item too early.
  stale.npoints = 2;
  // The waypoint is copied, changed and stored back at index 1, which is the second of the three
  // items.
  auto mid = *stale.get_waypoint(1);
  mid.flag = MissionItem::FLAG_LAST;  // a stray end mark in the middle
  stale.set_waypoint(mid, 1);
  Mission other = build({item(A::WAYPOINT, 2, 2), item(A::WAYPOINT, 2.1, 2)});
  std::vector<Mission> set = {stale, other};
  std::string text = xml_io::to_xml_string(set, true);
  // Two missions allow exactly two end marks; a third would mean that the stray one had been
  // written out.
  size_t marks = 0;
  for (size_t p = text.find("flag=\"165\""); p != std::string::npos;
       p = text.find("flag=\"165\"", p + 1))
    marks++;
  EXPECT_EQ(marks, 2u);
  auto back = xml_io::read_xml_string(text).value();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].size(), 3u);
  EXPECT_EQ(back[1].size(), 2u);

  // JSON numbering that does not match the positions (7, 8, 9 and 1, 2).
  auto from_json = json_io::from_json(read_fixture("numbered.json")).value();
  ASSERT_EQ(from_json.size(), 2u);
  // Makes sure the JSON reader kept the stored number 7. Had it renumbered the items, the round
  // trip below would prove nothing about the XML writer.
  EXPECT_EQ(from_json[0].ways()[0].no, 7);
  auto again = xml_io::read_xml_string(xml_io::to_xml_string(from_json, true)).value();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].size(), 3u);
  EXPECT_EQ(again[1].size(), 2u);
}

TEST_F(XmlIO, WriterMetadataRules) {
  // One item of unknown distance: no details; home with a zero coordinate: no home.
  Mission one = build({item(A::WAYPOINT, 1, 1)});
  // One zero coordinate is enough to drop home altogether: with homey 0 and homex 10, neither
  // attribute may appear.
  one.homey = 0;
  one.homex = 10;
  // A span over the address of one mission passes it as a set of one without a copy.
  std::string text = xml_io::to_xml_string(std::span(&one, 1), true);
  EXPECT_EQ(text.find("<details>"), std::string::npos);
  EXPECT_EQ(text.find("home-x"), std::string::npos);
  EXPECT_EQ(text.find("home-y"), std::string::npos);
  EXPECT_EQ(text.find("<version"), std::string::npos);
  EXPECT_NE(text.find("generator=\"tovo (tovokit)\""), std::string::npos);

  // A distance still unknown is measured for the document; the caller's mission is left
  // as it was.
  Mission two;
  // One sixtieth of a degree of latitude is one nautical mile, 1852 m, which gives the distance
  // expected below. The tiny longitude keeps the first point off exactly 0,0, the position that
  // makes a waypoint a home item.
  two.set_ways({item(A::WAYPOINT, 0, 1e-9), item(A::WAYPOINT, 1.0 / 60, 1e-9)});
  two.npoints = 2;
  // Taken before writing, so that the comparison afterwards shows whether the writer stored its
  // measured distance in the caller's mission.
  const double unknown = two.distance;
  text = xml_io::to_xml_string(std::span(&two, 1), true);
  EXPECT_EQ(two.distance, unknown);
  EXPECT_NE(text.find("<distance units=\"m\" value=\"1852\"></distance>"), std::string::npos)
      << text;
  // Without a flight time no speed or times are written.
  EXPECT_EQ(text.find("nav-speed"), std::string::npos);

  // No missions: a root with its comment only.
  text = xml_io::to_xml_string({}, true);
  EXPECT_NE(text.find("<mission>"), std::string::npos);
  // Reading it back must succeed with an empty set, which is different from a refusal.
  EXPECT_TRUE(xml_io::read_xml_string(text).value().size() == 0);
}

// One document and what the reader must make of it. If refused is set, numbers is not looked at.
struct ReadCase {
  const char* name;
  const char* xml;
  // Per mission, the item numbers read.
  std::vector<std::vector<int>> numbers;
  // For a document the reader refuses: a word of the reason.
  const char* refused = nullptr;
};

// The root name is a parameter, used for both the opening and the closing tag; callers here keep
// the default.
std::string wrap(const std::string& body, const char* root = "mission") {
  return std::string("<?xml version=\"1.0\"?><") + root + ">" + body + "</" + root + ">";
}

TEST_F(XmlIO, ReaderRules) {
  // In the expected numbers, {} means no mission at all and {{}} means one mission without items.
  // The case with the capital N expects 0 and then 1: an item without a lower-case no gets 0 and
  // does not move the counter on.
  const ReadCase cases[] = {
      {"root in upper case",
       "<MISSION><missionitem no=\"1\" action=\"WAYPOINT\"/></MISSION>",
       {{1}}},
      {"root in mixed case", "<Mission><MissionItem no=\"1\"/></Mission>", {{1}}},
      {"root missions is no mission file",
       "<missions><missionitem no=\"1\"/></missions>",
       {},
       "not a mission document"},
      {"not well-formed", "<mission><missionitem no=\"1\"></mission>", {}, "well-formed"},
      {"capital N takes no number",
       "<mission><missionitem No=\"4\"/><missionitem no=\"9\"/></mission>",
       {{0, 1}}},
      {"numbers are renumbered",
       "<mission><missionitem no=\"5\"/><missionitem no=\"9\"/><missionitem no=\"12\"/></mission>",
       {{1, 2, 3}}},
      {"two missions, each numbered from 1",
       "<mission><missionitem no=\"1\"/><missionitem no=\"2\" flag=\"165\"/>"
       "<missionitem no=\"3\"/><missionitem no=\"4\" flag=\"165\"/></mission>",
       {{1, 2}, {1, 2}}},
      {"only a version gives one empty mission", "<mission><version value=\"x\"/></mission>", {{}}},
      {"an empty root gives nothing", "<mission>  </mission>", {}},
      {"any element starts a mission when none is in progress",
       "<mission><missionitem no=\"1\" flag=\"165\"/><foo/><version value=\"y\"/></mission>",
       {{1}, {}}},
      {"metadata alone after the last mission is one more, empty",
       "<mission><missionitem no=\"1\" flag=\"165\"/><tovo zoom=\"3\"/></mission>",
       {{1}, {}}},
      {"a mission other elements alone started is none at the end",
       "<mission><missionitem no=\"1\" flag=\"165\"/><foo/><bar/></mission>",
       {{1}}},
      {"an empty mission file of other elements alone has no mission",
       "<mission><foo/></mission>",
       {}},
      {"other elements inside a mission are skipped",
       "<mission><missionitem no=\"1\"/><foo/><missionitem no=\"2\"/></mission>",
       {{1, 2}}},
      {"flag keeps its low 8 bits: 421 is 165",
       "<mission><missionitem no=\"1\" flag=\"421\"/><missionitem no=\"2\"/></mission>",
       {{1}, {1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto read = xml_io::read_xml_string(c.xml, &error);
    // For a refused document the reason must contain the given words, and the checks on missions
    // are skipped because there is no value to look into.
    if (c.refused) {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(read) << error;
    // A successful read must leave the reason empty, so callers can tell from it alone that
    // nothing went wrong.
    EXPECT_EQ(error, "");
    const auto& got = *read;
    ASSERT_EQ(got.size(), c.numbers.size());
    for (size_t i = 0; i < got.size(); i++) {
      std::vector<int> nos;
      for (const auto& it : got[i].ways()) nos.push_back(it.no);
      EXPECT_EQ(nos, c.numbers[i]);
      EXPECT_EQ(got[i].npoints, c.numbers[i].size());
      if (!nos.empty()) {
        // The last item carries the end mark even where the document has none: in the first case
        // the single item has no flag attribute and still reads as 165.
        EXPECT_EQ(got[i].ways().back().flag, MissionItem::FLAG_LAST);
      }
    }
  }
}

// A mission file as the firmware vendor's planner saves it: no metadata of ours, items
// with their attributes in lower case, 165 on each mission's last item, then one element
// per fixed-wing landing approach after the last item.
std::string vendor_file(const std::vector<std::vector<std::string>>& missions) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mission>\n"
      "  <version value=\"7.1.0\"></version>\n";
  // The counter is not reset between missions, so the second mission's numbers run on from the
  // first, 5 to 8 for two missions of four. The reader has to start again at 1.
  int no = 0;
  for (const auto& items : missions) {
    for (size_t i = 0; i < items.size(); ++i) {
      xml += "  <missionitem no=\"" + std::to_string(++no) + "\" " + items[i] + " flag=\"" +
             (i + 1 == items.size() ? "165" : "0") + "\"></missionitem>\n";
    }
  }
  // Two approaches are written whatever the number of missions. They follow the last end mark,
  // where no mission is in progress, so a reader that let them start one would return a mission
  // too many.
  for (int a = 0; a < 2; ++a) {
    xml += "  <fwapproach no=\"" + std::to_string(a) + "\" index=\"" + std::to_string(a + 1) +
           "\" approach-alt=\"3000\" land-alt=\"150\" approach-direction=\"left\" "
           "landheading1=\"90\" landheading2=\"-270\" sea-level-ref=\"false\"></fwapproach>\n";
  }
  return xml + "</mission>\n";
}

TEST_F(XmlIO, VendorFileWithApproachesHasExactlyItsMissions) {
  // The expected fields of one item. The same table produces the document and is compared with
  // what was read, so the two cannot drift apart.
  struct Want {
    A action;
    double lat, lon;
    int alt, p1, p2, p3;
  };
  const std::vector<std::vector<Want>> set = {
      {{A::WAYPOINT, 50.9531234, -1.4261234, 60, 1200, 0, 0},
       {A::POSHOLD_TIME, 50.9541234, -1.4271234, 65, 30, 0, 0},
       {A::SET_HEAD, 0, 0, 0, 270, 0, 0},
       {A::LAND, 50.9551234, -1.4281234, 0, 0, 250, 1}},
      {{A::WAYPOINT, -33.8567844, 151.2152967, 120, 0, 0, 3},
       {A::SET_POI, -33.8577844, 151.2162967, 0, 0, 0, 0},
       {A::JUMP, 0, 0, 0, 1, 2, 0},
       {A::RTH, 0, 0, 0, 1, 0, 0}},
  };
  // Seven decimals hold the table's coordinates in full, so each one reads back as the same
  // double. The action name comes from the program's own table, which ties the spelling to the one
  // the reader looks up.
  auto attrs = [](const Want& w) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "action=\"%s\" lat=\"%.7f\" lon=\"%.7f\" alt=\"%d\" parameter1=\"%d\" "
                  "parameter2=\"%d\" parameter3=\"%d\"",
                  msp::get_wpname(static_cast<int>(w.action)).c_str(), w.lat, w.lon, w.alt, w.p1,
                  w.p2, w.p3);
    return std::string(text);
  };
  // Run with one mission and then with both, because the approaches must not add a mission in
  // either case.
  for (const size_t n : {size_t{1}, size_t{2}}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<std::string>> file;
    for (size_t m = 0; m < n; ++m) {
      file.emplace_back();
      for (const auto& w : set[m]) file.back().push_back(attrs(w));
    }
    std::string error;
    auto read = xml_io::read_xml_string(vendor_file(file), &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->size(), n);
    for (size_t m = 0; m < n; ++m) {
      const auto ways = (*read)[m].ways();
      ASSERT_EQ(ways.size(), set[m].size()) << m;
      EXPECT_EQ((*read)[m].npoints, set[m].size());
      // The version element stands before the first item and so belongs to the first mission;
      // nothing is asked of the second.
      if (m == 0) {
        EXPECT_EQ((*read)[m].version, "7.1.0");
      }
      for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE("mission " + std::to_string(m) + " point " + std::to_string(i));
        const Want& w = set[m][i];
        EXPECT_EQ(ways[i].no, static_cast<int>(i + 1));
        EXPECT_EQ(ways[i].action, static_cast<int>(w.action));
        EXPECT_DOUBLE_EQ(ways[i].lat, w.lat);
        EXPECT_DOUBLE_EQ(ways[i].lon, w.lon);
        EXPECT_EQ(ways[i].alt, w.alt);
        EXPECT_EQ(ways[i].param1, w.p1);
        EXPECT_EQ(ways[i].param2, w.p2);
        EXPECT_EQ(ways[i].param3, w.p3);
        // Positions of 0,0 on SET_HEAD, JUMP and RTH stay without a flag, since the home mark is
        // for waypoints. Only the end mark is left, on each last item.
        EXPECT_EQ(ways[i].flag, i + 1 == ways.size() ? MissionItem::FLAG_LAST : 0);
      }
    }
    // Saved again, the missions go without approaches.
    const std::string saved = xml_io::to_xml_string(*read, true);
    EXPECT_EQ(saved.find("fwapproach"), std::string::npos);
    auto again = xml_io::read_xml_string(saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), n);
  }
}

// One document with many odd values. A bad number must spoil only its own field, never the item or
// the document, so all seven items are expected back.
TEST_F(XmlIO, ReaderFieldsAndNumbers) {
  auto got =
      xml_io::read_xml_string(
          wrap(
              R"(<meta zoom="17" cx="2.5" cy="1.25" home-x="-0.1" home-y="51.5" other="x">)"
              R"(<details><distance value="1500.5"/><nav-speed value="8.25"/>)"
              R"(<fly-time value="200s"/><loiter-time value="-"/><details><fly-time value="210"/>)"
              R"(</details></details></meta>)"
              R"(<missionitem no="1" action="WAYPOINT" lat="0" lon="0" alt="12abc" flag="0"/>)"
              R"(<missionitem no="2" action="waypoint" lat=" +1.5e1" lon="nothing" alt="-7"/>)"
              R"(<missionitem no="3" action="JUMP" parameter1="1" parameter2="-1" parameter3="99999999999"/>)"
              R"(<missionitem no="4" action="LAND" lat="52" lon="1" alt="3" flag="-1"/>)"
              R"(<unknown/><missionitem no="5" action="SET_POI" lat="52.5" lon="1.5" />)"
              R"(<missionitem no="6" action="SET_POI" lat="inf" lon="nan" />)"
              R"(<missionitem no="7" action="SET_POI" lat="1e999" lon="-0x10" />)"))
          .value();
  ASSERT_EQ(got.size(), 1u);  // flag -1 reads as 255, which is no end mark
  const Mission& m = got[0];
  // The metadata comes from a meta element here and from a tovo element in other tests; the reader
  // takes both names. The unknown attribute is passed over.
  EXPECT_EQ(m.zoom, 17u);
  EXPECT_EQ(m.homex, -0.1);
  EXPECT_EQ(m.homey, 51.5);
  EXPECT_EQ(m.distance, 1500.5);
  EXPECT_EQ(m.nav_speed, 8.25);
  // The file gives the flight time twice, 200s and then 210 in a nested details element; the later
  // one stays.
  EXPECT_EQ(m.fly_time, 210);
  EXPECT_EQ(m.loiter_time, 0);
  ASSERT_EQ(m.size(), 7u);
  const auto w = m.ways();
  // A waypoint at 0,0 is a home item.
  EXPECT_EQ(w[0].flag, MissionItem::FLAG_HOME);
  EXPECT_EQ(w[0].lat, 51.5);
  EXPECT_EQ(w[0].lon, -0.1);
  // The digits at the front count and the rest is dropped, so 12abc gives 12.
  EXPECT_EQ(w[0].alt, 12);
  // Action names match exactly; a bad number reads as 0.
  EXPECT_EQ(w[1].action, 0);
  // A leading blank, a plus sign and an exponent are accepted: 1.5e1 is 15.
  EXPECT_EQ(w[1].lat, 15.0);
  EXPECT_EQ(w[1].lon, 0.0);
  EXPECT_EQ(w[2].param2, -1);
  // 99999999999 does not fit 32 bits and is held at the largest value instead of wrapping round.
  EXPECT_EQ(w[2].param3, 2147483647);
  // The flag keeps its low 8 bits, and those of -1 are all set: 255.
  EXPECT_EQ(w[3].flag, 255);
  EXPECT_EQ(w[6].flag, MissionItem::FLAG_LAST);
  // Infinity, NaN, out-of-range and hexadecimal text are no decimal numbers.
  EXPECT_EQ(w[5].lat, 0.0);
  EXPECT_EQ(w[5].lon, 0.0);
  EXPECT_EQ(w[6].lat, 0.0);
  // Only the text before the x counts. Read as hexadecimal it would be -16. Zero and minus zero
  // compare equal, so the sign is not checked here.
  EXPECT_EQ(w[6].lon, -0.0);
  // The altitudes are 12, -7, 3 and zeros.
  EXPECT_EQ(m.max_alt, 12);
  // Bounds include the home item and the unnamed action; the JUMP adds none. The
  // centre comes from the bounds, not from the file.
  EXPECT_EQ(m.maxy, 52.5);
  // The zeros come from the two points whose latitude could not be read; they count as positions
  // like any other.
  EXPECT_EQ(m.miny, 0.0);
  EXPECT_EQ(m.maxx, 1.5);
  EXPECT_EQ(m.minx, -0.1);
  // Halfway between 0 and 52.5, where the file said 1.25. Likewise cx is halfway between -0.1 and
  // 1.5.
  EXPECT_DOUBLE_EQ(m.cy, 26.25);
  EXPECT_DOUBLE_EQ(m.cx, 0.7);
}

// Decimal numbers read exactly as the standard conversion reads them, in the writer's
// form and in others.
TEST_F(XmlIO, DecimalsReadExactly) {
  // Hand-picked forms: signs, a point without decimals, long digit strings, an exponent and
  // leading blanks. The last one is 2 to the power 53 plus 1, which no double can hold, so it
  // tests rounding.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "1.",
                                    "+2.5",
                                    "0.1",
                                    "-179.9999999",
                                    "123456789012345",
                                    "1234567890123456",
                                    "0.000000000000001",
                                    "1e-7",
                                    "  42.25",
                                    "9007199254740993"};
  // A fixed start value gives the same 3000 numbers on every run, so a failure can be repeated.
  // The state must not be 0, as shifts and exclusive ors would keep it there.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 3000; i++) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The remainder gives a value from -180 to just under 180 in steps of 1e-7. Multiplying by 1
    // to 7 and dividing by 3 adds digits beyond the seventh and widens the range to about 420
    // either way.
    const double v = (static_cast<double>(x % 3600000000ull) / 1e7 - 180.0) * ((i % 7) + 1) / 3;
    char buf[64];
    // The number of decimals goes from 0 to 11 with i. The longest text is far shorter than the 64
    // characters, so the conversion cannot run out of room.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, i % 12);
    // to_chars writes no terminating zero, so the string is made from the start and the end
    // pointer.
    texts.emplace_back(buf, r.ptr);
  }
  // No item has an end mark, so all of them land in one mission in the order of the texts. SET_POI
  // is used because a waypoint reading as 0,0 would be turned into a home item.
  std::string body;
  for (const auto& t : texts)
    body += "<missionitem no=\"1\" action=\"SET_POI\" lat=\"" + t + "\"/>";
  auto got = xml_io::read_xml_string(wrap(body)).value();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), texts.size());
  for (size_t i = 0; i < texts.size(); i++) {
    std::string t = texts[i];
    // from_chars takes neither leading blanks nor a plus sign, so they are stepped over first; for
    // +2.5 the conversion starts at index 1.
    size_t start = t.find_first_not_of(" +");
    double want = 0;
    std::from_chars(t.data() + start, t.data() + t.size(), want);
    // Compared exactly and without tolerance: a result off by the last bit is a failure.
    EXPECT_EQ(got[0].ways()[i].lat, want) << t;
  }
}

// Files are written with a point in every locale; the reader takes the point and the
// locale's own mark.
TEST_F(XmlIO, DecimalMarkInACommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  // A failed call returns null and leaves the locale as it was, so skipping here needs no
  // clean-up.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  auto set = golden_set();
  std::string text = fixed_dates(xml_io::to_xml_string(set, true));
  auto back = xml_io::read_xml_string(text).value();
  auto comma = xml_io::read_xml_string(
                   wrap(R"(<tovo><details><distance value="12,5"/></details></tovo>)"
                        R"(<missionitem no="1" action="WAYPOINT" lat="51,25" lon="-0.5"/>)"))
                   .value();
  // Put back before the first check, since a failed ASSERT leaves the function at once and later
  // tests would run with a decimal comma.
  std::setlocale(LC_ALL, saved.c_str());
  // The same golden file as in the default locale, so a comma anywhere in the output fails.
  EXPECT_TRUE(testsupport::matches_golden(text, "mission/set.mission"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0].is_equal(set[0]));
  EXPECT_EQ(back[0].nav_speed, 7.3);
  ASSERT_EQ(comma.size(), 1u);
  // The comma in lat and the point in lon stand in the same item, so the mark is decided for each
  // number and not for the document.
  EXPECT_EQ(comma[0].ways()[0].lat, 51.25);
  EXPECT_EQ(comma[0].ways()[0].lon, -0.5);
  EXPECT_EQ(comma[0].distance, 12.5);
}

// Goes from XML to missions, JSON, missions, XML and missions again, then compares the last with
// the first. Whatever either format drops shows up as a difference.
TEST_F(XmlIO, RoundTripThroughJsonKeepsEveryItem) {
  for (const char* name : {"set.mission", "set-ugly.mission", "upper.mission"}) {
    SCOPED_TRACE(name);
    auto first = xml_io::read_xml_file(fixture(name)).value();
    // Without this, an empty result would pass, as the loops below would have nothing to compare.
    ASSERT_FALSE(first.empty());
    auto json = json_io::from_json(json_io::to_json(first, false)).value();
    auto last = xml_io::read_xml_string(xml_io::to_xml_string(json, true)).value();
    ASSERT_EQ(last.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
      ASSERT_EQ(last[i].size(), first[i].size());
      EXPECT_TRUE(last[i].is_equal(first[i]));
      for (size_t k = 0; k < first[i].size(); k++)
        EXPECT_EQ(last[i].ways()[k].flag, first[i].ways()[k].flag)
            << missiontest::describe(first[i].ways()[k]);
    }
  }
}

TEST_F(XmlIO, HostileDocumentsAreRefusedWithAReason) {
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"hostile/truncated.mission", "not well-formed"},
      {"hostile/wrong-root.mission", "not a mission document"},
      {"hostile/entity-bomb.mission", "not well-formed"},  // the parser's amplification limit
      {"hostile/external-entity.mission", "entities"},
      {"hostile/entity-in-attribute.mission", "entities"},
      {"hostile/binary.mission", "not well-formed"},
  };
  // Each document goes in once as a file and once as text. Both must be refused for the same
  // cause, the file's reason being the text's with the path in front.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string from_file, from_text;
    EXPECT_FALSE(xml_io::read_xml_file(fixture(c.name), &from_file));
    EXPECT_FALSE(xml_io::read_xml_string(read_fixture(c.name), &from_text));
    EXPECT_NE(from_text.find(c.reason), std::string::npos) << from_text;
    // The file's reason names the file.
    EXPECT_EQ(from_file, fixture(c.name) + ": " + from_text);
  }
  // Text from other programs beyond the limit is refused before parsing.
  std::string big = wrap(std::string(xml_io::MAX_TEXT_BYTES, ' ') + "<missionitem no=\"1\"/>");
  std::string error;
  // The text would otherwise be a valid document. The blanks alone reach the limit and the tags go
  // over it, so size is the only ground for refusal.
  EXPECT_FALSE(xml_io::read_xml_string(big, &error));
  EXPECT_EQ(error, "Mission text of " + std::to_string(big.size()) + " bytes refused (limit " +
                       std::to_string(xml_io::MAX_TEXT_BYTES) + ")");
}

// A file that cannot be read is another answer than a mission document without missions:
// the first is refused with a reason, the second is an empty set and no error.
TEST_F(XmlIO, UnreadableFilesAreToldFromFilesWithoutMissions) {
  testsupport::TempDir dir;
  testsupport::write_file(dir.file("empty-set.mission"),
                          "<?xml version=\"1.0\"?>\n<mission>\n</mission>\n");
  testsupport::write_file(dir.file("zero.mission"), "");
  std::filesystem::create_directory(dir.file("folder.mission"));
  // Opening a FIFO for reading waits until someone writes to it. Nobody does here, so a reader
  // that just opened the path would hang the test.
  ASSERT_EQ(mkfifo(dir.file("fifo.mission").c_str(), 0600), 0);

  std::string error;
  auto none = xml_io::read_xml_file(dir.file("empty-set.mission"), &error);
  ASSERT_TRUE(none) << error;
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(error, "");

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing.mission", "No such file"},
      {"folder.mission", "is a folder"},
      {"fifo.mission", "not a regular file"},  // refused before a byte is read
      {"zero.mission", "not well-formed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that the reason left by the case before cannot satisfy the checks.
    error.clear();
    EXPECT_FALSE(xml_io::read_xml_file(dir.file(c.name), &error));
    // rfind with position 0 looks only at the start of the text, so the reason must begin with the
    // path.
    EXPECT_EQ(error.rfind(dir.file(c.name) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Saving reports failure, and a save that fails part-way leaves the old file whole.
TEST_F(XmlIO, SavesAreAtomicAndReportFailure) {
  testsupport::TempDir dir;
  auto set = golden_set();
  const std::string path = dir.file("m.mission");
  std::string error;
  ASSERT_TRUE(xml_io::to_xml_file(path, set, {}, &error)) << error;
  // Kept as the exact bytes on disk, dates included, to compare with after the failed save.
  const std::string before = testsupport::read_file(path);
  EXPECT_TRUE(testsupport::matches_golden(fixed_dates(before), "mission/set.mission"));

  // Missing parent folders are not created; the save reports failure with a reason.
  EXPECT_FALSE(xml_io::to_xml_file(dir.file("no/such/folder/m.mission"), set, {}, &error));
  EXPECT_FALSE(error.empty());

  // A file-size limit smaller than the document makes the write fail mid-way.
  std::vector<Mission> big(1);
  // 2000 items make a document many times larger than the 4096 bytes allowed below, so the write
  // is sure to hit the limit.
  std::vector<MissionItem> items(2000, item(A::WAYPOINT, 1, 1, 10));
  big[0].update_meta(items);
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
  // the write call fails with an error that the save can report.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again.
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  error.clear();
  bool ok = xml_io::to_xml_file(path, big, {}, &error);
  // The limit and the handler are restored before any check, because the limit holds for every
  // file this process writes, test output included.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  // The target is the file saved earlier; a save writing straight into it would have cut it short.
  EXPECT_EQ(testsupport::read_file(path), before);
  // Nothing but the mission file is left behind.
  size_t files = 0;
  // Counts what is in the folder, so a temporary file left by the failed save would make it 2.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    files++;
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace
