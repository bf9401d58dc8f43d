// SPDX-License-Identifier: GPL-3.0-or-later
// Mission JSON files: the writer against golden files, the reader's rules, malformed
// documents (never a library warning) and saving.
#include "mission/json_io.hpp"

#include "golden.hpp"
#include "mission_test_util.hpp"
#include "test_support.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using missiontest::build;
using missiontest::fixed_dates;
using missiontest::fixture;
using missiontest::item;
using missiontest::read_fixture;
using A = MSPAction;

namespace {

// Builds the two missions that most tests here write and compare. The first has a home position, a
// jump and an RTH at the end; the second has neither home nor jump. Zoom is set on the first after
// build, so a test can see that it is lost in the file.
std::vector<Mission> sample_set() {
  Mission a = build({item(A::WAYPOINT, 51.5012345, -0.1012345, 40, 500),
                     item(A::POSHOLD_TIME, 51.502, -0.102, 45, 30, 0, 0),
                     item(A::WAYPOINT, 0, 0, 50),  // home item, filled from home
                     item(A::JUMP, 0, 0, 0, 1, 2), item(A::RTH, 0, 0, 30, 1)},
                    51.5, -0.1);
  a.zoom = 15;
  Mission b = build(
      {item(A::WAYPOINT, -33.8688, 151.2093, 120), item(A::LAND, -33.87, 151.21, 0, 0, 5, 0)});
  return {a, b};
}

// The text goes through fixed_dates first, so the golden files hold that form and not the writer's
// raw output.
void expect_golden(const std::string& text, const std::string& name) {
  EXPECT_TRUE(testsupport::matches_golden(fixed_dates(text), "mission/" + name));
}

TEST(JsonIO, WriterMatchesGoldenFiles) {
  auto set = sample_set();
  // A span of one mission gives the single-mission form in compact layout; the next line writes
  // both missions through the pretty writer.
  expect_golden(json_io::to_json(std::span(set).first(1), false), "single.json");
  expect_golden(json_io::to_json(set, true), "set.json");
}

// Reads the golden file rather than fresh output, so the reader is held to the stored format even
// if the writer changes.
TEST(JsonIO, OneMissionReadsBackWithItsFigures) {
  auto set = sample_set();
  auto back = json_io::from_json(read_fixture("single.json")).value();
  ASSERT_EQ(back.size(), 1u);
  const Mission& m = back[0];
  EXPECT_TRUE(m.is_equal(set[0]));
  // is_equal leaves flags out, so they are compared one by one.
  for (size_t k = 0; k < m.size(); k++) EXPECT_EQ(m.ways()[k].flag, set[0].ways()[k].flag);
  EXPECT_EQ(m.cx, set[0].cx);
  EXPECT_EQ(m.cy, set[0].cy);
  EXPECT_EQ(m.distance, set[0].distance);
  // Zoom and home are not written.
  EXPECT_EQ(m.zoom, 0u);
  EXPECT_EQ(m.homex, 0.0);
  EXPECT_EQ(m.homey, 0.0);
  // The reader finds this from the items: the highest of 40, 45, 50, 0 and 30.
  EXPECT_EQ(m.max_alt, 50);
}

TEST(JsonIO, SetsAreWrittenAsMissionsArrays) {
  auto set = sample_set();
  // A third mission, equal to the second, shows that duplicates are kept and the order holds.
  set.push_back(set[1]);
  std::string text = json_io::to_json(set, false);
  // rfind with position 0 matches only at the start of the text, so this is a prefix test.
  EXPECT_EQ(text.rfind("{\"missions\":[", 0), 0u) << text.substr(0, 40);
  auto back = json_io::from_json(text).value();
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; i++) EXPECT_TRUE(back[i].is_equal(set[i]));
  auto golden = json_io::read_json_file(fixture("set.json")).value();
  ASSERT_EQ(golden.size(), 2u);
  EXPECT_TRUE(golden[1].is_equal(set[1]));

  // No missions at all still gives a document, with an empty array, which the reader accepts as a
  // set of none.
  EXPECT_EQ(json_io::to_json({}, false), "{\"missions\":[]}");
  // An empty mission, its distance unknown: an empty item array and distance -1.
  Mission empty;
  // The mission comes straight from its default constructor, so its distance is still the -1 that
  // stands for unknown.
  text = json_io::to_json(std::span(&empty, 1), false);
  EXPECT_NE(text.find("\"mission\":[]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"distance\":-1"), std::string::npos) << text;
}

TEST(JsonIO, ReaderRules) {
  // Items keep their numbers; a missing flag reads 0 and the last item is marked.
  auto got = json_io::from_json(read_fixture("numbered.json")).value();
  ASSERT_EQ(got.size(), 2u);
  std::vector<int> nos;
  for (const auto& it : got[0].ways()) nos.push_back(it.no);
  // The fixture numbers its items 7, 8 and 9, and the reader keeps those numbers instead of
  // counting from 1.
  EXPECT_EQ(nos, (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(got[1].ways()[0].flag, 0);
  EXPECT_EQ(got[1].ways()[1].flag, MissionItem::FLAG_LAST);
  EXPECT_EQ(got[1].npoints, 2u);
  // Written again they are numbered by position.
  auto again = json_io::from_json(json_io::to_json(got, false)).value();
  // The first item was 7 in the fixture; the writer ignores that and puts 1.
  EXPECT_EQ(again[0].ways()[0].no, 1);

  // A home item takes the home known when it is read, so meta must come first; the
  // JSON reader makes no home items of its own.
  const char* meta_first =
      R"({"meta":{"home-x":10,"home-y":50,"zoom":9,"details":{"nav-speed":4.5,"fly-time":60,)"
      R"("loiter-time":5}},"mission":[{"no":1,"action":"WAYPOINT","lat":0,"lon":0,"flag":72},)"
      R"({"no":2,"action":"WAYPOINT","lat":0,"lon":0}]})";
  // The same flagged item, but with the home after it in the document.
  const char* mission_first =
      R"({"mission":[{"no":1,"action":"WAYPOINT","lat":0,"lon":0,"flag":72}],)"
      R"("meta":{"home-x":10,"home-y":50}})";
  got = json_io::from_json(meta_first).value();
  ASSERT_EQ(got.size(), 1u);
  // The item has flag 72 and position 0,0, so it takes latitude 50 from home-y and longitude 10
  // from home-x.
  EXPECT_EQ(got[0].ways()[0].lat, 50.0);
  EXPECT_EQ(got[0].ways()[0].lon, 10.0);
  // The second item is also at 0,0 but has no flag, so it stays there, unlike an item passed
  // through Mission::check_wp_sanity.
  EXPECT_EQ(got[0].ways()[1].lat, 0.0);
  EXPECT_EQ(got[0].zoom, 9u);
  EXPECT_EQ(got[0].nav_speed, 4.5);
  EXPECT_EQ(got[0].fly_time, 60);
  EXPECT_EQ(got[0].loiter_time, 5);
  got = json_io::from_json(mission_first).value();
  ASSERT_EQ(got.size(), 1u);
  // The home was still 0,0 when this item was read, and the reader does not go back to fill it.
  EXPECT_EQ(got[0].ways()[0].lat, 0.0);
  EXPECT_EQ(got[0].ways()[0].lon, 0.0);
  // The late meta is still stored; only the item misses it.
  EXPECT_EQ(got[0].homey, 50.0);
}

// Counts every GLib message while alive, so a test can show that nothing was logged.
class LogCounter {
 public:
  // While the object lives, messages that reach the default handler are counted and not printed or
  // passed on.
  LogCounter() { old_ = g_log_set_default_handler(&LogCounter::handler, this); }
  // Puts the earlier handler back, so nested counters must end in reverse order of their creation.
  ~LogCounter() { g_log_set_default_handler(old_, nullptr); }
  int count() const { return count_; }

 private:
  static void handler(const gchar*, GLogLevelFlags, const gchar*, gpointer self) {
    static_cast<LogCounter*>(self)->count_++;
  }
  GLogFunc old_ = nullptr;
  int count_ = 0;
};

// Text that is no mission document is refused with a reason; malformed entries of a
// document are skipped. Either way the library logs nothing.
TEST(JsonIO, MalformedDocumentsReadQuietly) {
  // One document and what reading it must give: the number of missions and the item count of each.
  // When refused is set, from_json must return nothing, and the two counts are not looked at.
  struct Case {
    const char* name;
    std::string json;
    size_t missions;
    std::vector<size_t> items;
    const char* refused = nullptr;  // a word of the reason
  };
  const Case cases[] = {
      {"not JSON", "mission: yes", 0, {}, "not valid JSON: "},
      {"empty", "", 0, {}, "empty"},
      {"truncated", R"({"missions":[{"mission":[{"no":1,)", 0, {}, "not valid JSON: "},
      {"root array", R"([{"mission":[]}])", 0, {}, "not a mission document"},
      {"root string", R"("mission")", 0, {}, "not a mission document"},
      {"missions not an array", R"({"missions":{"mission":[]}})", 0, {}},
      {"non-object segments skipped", R"({"missions":[1,"x",null,[],{"mission":[{}]}]})", 1, {1}},
      {"non-object items skipped", R"({"mission":[1,{"action":"RTH"},"x",null]})", 1, {1}},
      {"wrong member types read as defaults",
       R"({"meta":[],"mission":[{"no":"1","action":5,"lat":"x","lon":{},"alt":[],"p1":true,)"
       R"("p2":1.9,"p3":1e300,"flag":"72"}]})",
       1,
       {1}},
      {"mission not an array", R"({"meta":{"details":7},"mission":{"no":1}})", 1, {0}},
      {"deep nesting refused",
       std::string(100000, '[') + std::string(100000, ']'),
       0,
       {},
       "too deeply"},
      {"deep nesting in a member refused",
       R"({"mission":[{"x":)" + std::string(5000, '[') + std::string(5000, ']') + "}]}",
       0,
       {},
       "too deeply"},
      {"brackets inside strings do not count",
       R"({"mission":[{"action":")" + std::string(5000, '[') + R"(\"]"}]})",
       1,
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCounter logs;
    std::string error;
    auto read = json_io::from_json(c.json, &error);
    // Checked before the branch, so it covers refused and accepted documents alike.
    EXPECT_EQ(logs.count(), 0);
    if (c.refused) {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      // A reason must fit on one line, even where it passes on a parser's message.
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(read) << error;
    // A successful read leaves the error text empty, although entries may have been skipped.
    EXPECT_EQ(error, "");
    const auto& got = *read;
    // Must stop the test on a mismatch, because the loop below uses the mission index in c.items
    // too.
    ASSERT_EQ(got.size(), c.missions);
    for (size_t i = 0; i < got.size(); i++) EXPECT_EQ(got[i].size(), c.items[i]);
  }
  // Index 8 is the case of wrong member types. Adding or moving a case before it changes which
  // document is read here.
  auto got = json_io::from_json(cases[8].json).value();
  const MissionItem& it = got[0].ways()[0];
  EXPECT_EQ(it.no, 0);
  EXPECT_EQ(it.action, 0);
  EXPECT_EQ(it.lat, 0.0);
  // For integer members true reads as 1, 1.9 is cut to 1, and 1e300 is held at the largest 32-bit
  // int.
  EXPECT_EQ(it.param1, 1);
  EXPECT_EQ(it.param2, 1);
  EXPECT_EQ(it.param3, 2147483647);
  // The string "72" is not taken as a flag; the value comes from the marking of the last item, and
  // this mission has only one.
  EXPECT_EQ(it.flag, MissionItem::FLAG_LAST);
}

// Numbers printed in exponent form or beyond the double range must still give a file
// that reads back.
TEST(JsonIO, ExtremeNumbersStayValidJson) {
  Mission m;
  m.set_ways({item(A::WAYPOINT, 1e-08, -3e-300, 7), item(A::WAYPOINT, 1e22, 0.5),
              item(A::WAYPOINT, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN())});
  // Set by hand so that a number in exponent form also appears outside the item array.
  m.cx = 1e-08;
  std::string text = json_io::to_json(std::span(&m, 1), false);
  // A writer that adds ".0" to numbers without a decimal point would turn 1e-08 into 1e-08.0,
  // which is not JSON.
  EXPECT_EQ(text.find("e-08.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"cx\":1e-08,"), std::string::npos) << text;
  // JSON has no form for infinity or NaN, so the writer puts null, and the reader turns that into
  // 0 below.
  EXPECT_NE(text.find("\"lon\":null"), std::string::npos) << text;
  auto back = json_io::from_json(text).value();
  ASSERT_EQ(back.size(), 1u) << text;
  ASSERT_EQ(back[0].size(), 3u);
  EXPECT_EQ(back[0].ways()[0].lat, 1e-08);
  EXPECT_EQ(back[0].ways()[0].lon, -3e-300);
  EXPECT_EQ(back[0].ways()[1].lat, 1e22);
  EXPECT_EQ(back[0].ways()[2].lat, 0.0);
  EXPECT_EQ(back[0].ways()[2].lon, 0.0);
  // Out of range on reading: 0, not infinity.
  back = json_io::from_json(R"({"mission":[{"lat":1e400,"lon":-1e400}]})").value();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].ways()[0].lat, 0.0);
  // The bounds were grown from the 0 that replaced the number, so no infinity got into them
  // either.
  EXPECT_EQ(back[0].maxy, 0.0);
  // The same through the pretty writer.
  EXPECT_EQ(json_io::from_json(json_io::to_json(std::span(&m, 1), true)).value().size(), 1u);
}

// A file that cannot be read is another answer than a set without missions.
TEST(JsonIO, UnreadableFilesAreToldFromFilesWithoutMissions) {
  testsupport::TempDir dir;
  testsupport::write_file(dir.file("empty-set.json"), "{\"missions\": []}\n");
  testsupport::write_file(dir.file("zero.json"), "");
  testsupport::write_file(dir.file("list.json"), "[]");
  std::filesystem::create_directory(dir.file("folder.json"));
  // Opening a FIFO for reading blocks until a writer comes, and none does here, so the reader has
  // to look at the file type first or this test would hang.
  ASSERT_EQ(mkfifo(dir.file("fifo.json").c_str(), 0600), 0);

  // Capture runs to the end of the test, so it covers the successful read and the refused ones.
  testing::internal::CaptureStderr();
  std::string error;
  auto none = json_io::read_json_file(dir.file("empty-set.json"), &error);
  ASSERT_TRUE(none) << error;
  // The result holds a value, an empty list; an unreadable file gives no value at all.
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(error, "");

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing.json", "No such file"},
      {"folder.json", "is a folder"},
      {"fifo.json", "not a regular file"},  // refused before a byte is read
      {"zero.json", "empty"},
      {"list.json", "not a mission document"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that a reason left from the case before cannot satisfy the checks below.
    error.clear();
    EXPECT_FALSE(json_io::read_json_file(dir.file(c.name), &error));
    // The message starts with the full path, so a caller can show it as it is.
    EXPECT_EQ(error.rfind(dir.file(c.name) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(JsonIO, FilesAndSaves) {
  testsupport::TempDir dir;

  auto set = sample_set();
  const std::string path = dir.file("m.json");
  std::string error;
  ASSERT_TRUE(json_io::to_json_file(path, set, &error)) << error;
  // Saving must give the same text as the compact writer. Both sides pass through fixed_dates,
  // since they come from two separate calls.
  EXPECT_EQ(fixed_dates(testsupport::read_file(path)), fixed_dates(json_io::to_json(set, false)));
  auto back = json_io::read_json_file(path).value();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0].is_equal(set[0]));

  testing::internal::CaptureStderr();
  // The parent folders do not exist, and saving reports failure instead of creating them.
  EXPECT_FALSE(json_io::to_json_file(dir.file("no/such/m.json"), set, &error));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(err, "");  // the caller reports it
}

}  // namespace
