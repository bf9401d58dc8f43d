// SPDX-License-Identifier: GPL-3.0-or-later
// Mission text handed over by other programs: missions, documents without missions, and
// text that is no mission document, each told apart.
#include "core/missions/mission_text.hpp"

#include "mission/xml_io.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case gives the text, the number of missions expected and the points of the first. Flag 165
// closes a mission, so the first case's three items split after RTH into missions of 2 and 1
// points. The second case closes its only mission without any 165, and the JSON segment with an
// empty list still counts as a mission.
TEST(MissionText, DocumentsWithMissions) {
  struct Case {
    std::string text;
    size_t missions;
    uint32_t first_points;
  };
  const std::vector<Case> cases = {
      {"<mission><missionitem no=\"1\" action=\"WAYPOINT\" lat=\"50\" lon=\"-1\" alt=\"20\"/>"
       "<missionitem no=\"2\" action=\"RTH\" lat=\"0\" lon=\"0\" alt=\"0\" flag=\"165\"/>"
       "<missionitem no=\"1\" action=\"WAYPOINT\" lat=\"51\" lon=\"-1\" alt=\"20\" "
       "flag=\"165\"/></mission>",
       2, 2},
      {"<?xml version=\"1.0\"?>\n<MISSION><MISSIONITEM no=\"1\" action=\"WAYPOINT\" lat=\"50\" "
       "lon=\"-1\" alt=\"20\"/></MISSION>",
       1, 1},
      {R"({"missions":[{"meta":{},"mission":[{"no":1,"action":"WAYPOINT","lat":50,"lon":-1,)"
       R"("alt":20,"p1":0,"p2":0,"p3":0,"flag":165}]},{"meta":{},"mission":[]}]})",
       2, 1},
      // A segment object without items is one mission of no points.
      {"{}", 1, 0},
  };
  for (const auto& c : cases) {
    std::string error;
    auto m = mission_text::read(c.text, &error);
    ASSERT_TRUE(m.has_value()) << c.text << ": " << error;
    // This has to stop the test on a mismatch, because front() on the next line needs a set with
    // at least one mission.
    ASSERT_EQ(m->size(), c.missions) << c.text;
    EXPECT_EQ(m->front().npoints, c.first_points) << c.text;
  }
}

TEST(MissionText, MissionDocumentsWithoutMissionsAreEmptySets) {
  // The last text holds array entries that are not objects. They are passed over, so the result is
  // an empty set and not a refusal.
  for (const char* text : {"<mission/>", "<?xml version=\"1.0\"?>\n<Mission>\n</Mission>\n",
                           "{\"missions\": []}", "{\"missions\": [1, \"x\"]}"}) {
    std::string error;
    auto m = mission_text::read(text, &error);
    ASSERT_TRUE(m.has_value()) << text << ": " << error;
    EXPECT_TRUE(m->empty()) << text;
  }
}

TEST(MissionText, TextThatIsNoMissionDocumentIsRefusedWithAReason) {
  struct Case {
    std::string text;
    // A fragment to look for in the error, so the rest of the message may be reworded without
    // breaking the case.
    std::string reason;
  };
  // Text that does not begin with a bracket, such as the bare word, is reported as bad JSON. The
  // last case is one byte over the limit: the "<" plus MAX_TEXT_BYTES spaces.
  const std::vector<Case> cases = {
      {"", "empty"},
      {"<mission><missionitem", "well-formed"},
      {"<mission></missio>", "well-formed"},
      {"<kml><Document/></kml>", "not a mission document"},
      {"<?xml version=\"1.0\"?><!DOCTYPE mission [<!ENTITY e \"x\">]><mission/>", "entities"},
      {"<?xml version=\"1.0\"?><!DOCTYPE mission [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/\">]>"
       "<mission/>",
       "entities"},
      {"{\"mission\": [", "JSON"},
      {"[{\"mission\": []}]", "not a mission document"},
      {"\"text\"", "not a mission document"},
      {std::string(100, '{'), "deeply"},
      {"mission", "JSON"},
      {"<" + std::string(xml_io::MAX_TEXT_BYTES, ' '), "longer than"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto m = mission_text::read(c.text, &error);
    // Only the first 80 characters are printed, since the last case is longer than MAX_TEXT_BYTES.
    EXPECT_FALSE(m.has_value()) << c.text.substr(0, 80);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 80) << ": " << error;
  }
}

}  // namespace
