// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/places/places.hpp"

#include "places_test_util.hpp"
#include "test_support.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using namespace testsupport;
using namespace placestest;

namespace {

// Checks the places list in both directions, from separated text to places and from places to the
// tab-separated file. The parse, format and editor tests work on strings and lists alone. The
// fixture tests go through the real path under the user's config folder: they prepare a file or an
// obstacle there, call the list object, then compare the file with the list in memory. The fixture
// deletes that folder before and after every test, so the process needs a config directory of its
// own.
const char* kHeader = "# name\tlat\tlon\tzoom\n";

std::string places_folder() { return std::string(g_get_user_config_dir()) + "/tovo"; }

// Every test starts without a places file, on a list of its own.
class PlacesFiles : public ::testing::Test {
 protected:
  // Recursive removal also clears a regular file, folder or FIFO that a test put where the folder
  // or places file belongs.
  void SetUp() override { run_process({"rm", "-rf", places_folder()}); }
  void TearDown() override { run_process({"rm", "-rf", places_folder()}); }

  void write_places(const std::string& text) {
    // SetUp has removed the folder, so it must be made again before the file can be written.
    g_mkdir_with_parents(places_folder().c_str(), 0755);
    write_file(Places::file_path(), text);
  }

  Places places;
};

// One input with the places it must give; rewrite tells whether the text is marked for writing out
// again in the current format.
struct LineCase {
  const char* text;
  std::vector<Places::PosItem> want;
  bool rewrite;
};

TEST(PlacesParse, LineRules) {
  // A line is split at tab, bar, semicolon or colon first, and at commas only when that gives too
  // few fields. So "a name,51.5,-0.12" is read through the comma split and sets rewrite, while
  // "lonely" fails both ways and sets it too. A missing zoom becomes -1, an unreadable number 0,
  // and a zoom too large for an int stops at 2147483647. In "A|b|1|2|3" the latitude is "b", hence
  // 0, and the last field is ignored.
  const LineCase cases[] = {
      {"Home\t51.5\t-0.12\t12", {{"Home", 51.5, -0.12, 12}}, false},
      {"Field|51.5|-0.12|7", {{"Field", 51.5, -0.12, 7}}, false},
      {"Semi;1.25;2.5", {{"Semi", 1.25, 2.5, -1}}, false},
      {"Colon:1:2:3:ignored", {{"Colon", 1, 2, 3}}, false},
      {"Mixed\t1|2;3", {{"Mixed", 1, 2, 3}}, false},
      {"a name,51.5,-0.12", {{"a name", 51.5, -0.12, -1}}, true},
      {"a name, 51.5, -0.12, 9", {{"a name", 51.5, -0.12, 9}}, true},
      // Comments and blank lines, with nothing to rewrite.
      {"# comment\n; also\n\n   \n\t\n", {}, false},
      // A blank before the "#" makes it an ordinary line.
      {" #x\t1\t2", {{" #x", 1, 2, -1}}, false},
      {"#x\t1\t2", {}, false},
      // Too few fields either way: ignored, but the file is marked.
      {"only two\t1", {}, true},
      {"lonely", {}, true},
      // Empty fields count; numbers end where the text stops being one.
      {"Gap\t\t2\t3", {{"Gap", 0, 2, 3}}, false},
      {"Junk\tabc\t-1e1\t 12z", {{"Junk", 0, -10, 12}}, false},
      {"Big\t1\t2\t99999999999", {{"Big", 1, 2, 2147483647}}, false},
      // Names are taken as they are.
      {"  Spaced  \t1\t2", {{"  Spaced  ", 1, 2, -1}}, false},
      // A separator inside a name cuts it.
      {"A|b|1|2|3", {{"A", 0, 1, 2}}, false},
      {"Two\t1\t2\nThree,3,4\n", {{"Two", 1, 2, -1}, {"Three", 3, 4, -1}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = Places::parse_text(c.text);
    EXPECT_EQ(got.places, c.want);
    EXPECT_EQ(got.rewrite, c.rewrite);
  }
}

TEST(PlacesFormat, TabLinesWithPointAndSixDecimals) {
  // The seventh decimal is rounded, not cut: -33.8688197 becomes -33.868820 and 151.2092957
  // becomes 151.209296. An unset zoom is written as -1.
  const std::vector<Places::PosItem> list = {{"Home", 51.5, -0.12, -1},
                                             {"Far", -33.8688197, 151.2092957, 14}};
  EXPECT_EQ(Places::format_text(list), std::string(kHeader) +
                                           "Home\t51.500000\t-0.120000\t-1\n"
                                           "Far\t-33.868820\t151.209296\t14\n");
  EXPECT_EQ(Places::format_text({}), kHeader);
}

// A separator in a name would shift the fields, a leading "#" would turn the line into a comment,
// and a line break would split it. Commas can replace separators because a line with enough tab
// fields is never split at commas.
TEST(PlacesFormat, NamesAreCleanedSoTheyReadBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"Home: North", "Home, North"},
      {"a|b;c\td", "a,b,c,d"},
      {"#1 field", " #1 field"},
      {";x", ",x"},
      {"two\nlines\r", "two lines "},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(Places::clean_name(in), want) << in;
    // The coordinates are exact at six decimals, so only the cleaning of the name can make the
    // result differ.
    const auto back = Places::parse_text(Places::format_text({{in, 1.5, 2.5, 3}}));
    ASSERT_EQ(back.places.size(), 1u) << in;
    EXPECT_EQ(back.places[0], (Places::PosItem{want, 1.5, 2.5, 3})) << in;
    EXPECT_FALSE(back.rewrite);
  }
}

// Editor names are trimmed and a name of blanks alone drops its row, whereas the file parser keeps
// the blanks around a name.
TEST(PlacesEditor, RowsWithBlankNamesAreDropped) {
  const std::vector<Places::PosItem> rows = {
      {"  Home  ", 1, 2, 3}, {"   ", 4, 5, 6}, {"", 7, 8, 9}, {"\tField", 10, 11, -1}};
  EXPECT_EQ(Places::from_editor_rows(rows),
            (std::vector<Places::PosItem>{{"Home", 1, 2, 3}, {"Field", 10, 11, -1}}));
}

// Reading must not create the file as a side effect.
TEST_F(PlacesFiles, NoFileGivesNoPlacesAndWritesNothing) {
  EXPECT_TRUE(places.get_places().empty());
  EXPECT_FALSE(g_file_test(Places::file_path().c_str(), G_FILE_TEST_EXISTS));
  EXPECT_FALSE(Places::find_conf_file("places"));
}

TEST_F(PlacesFiles, CommaLinesRewriteTheWholeFileAtOnce) {
  // The one comma line causes the whole file to be written again. That drops the user's comment,
  // the blank line and "broken", and turns the bar-separated line into tabs as well.
  write_places("# my places\nHome,51.5,-0.12\n\nField|52|-1|15\nbroken\n");
  const auto got = places.get_places();
  EXPECT_EQ(got, (std::vector<Places::PosItem>{{"Home", 51.5, -0.12, -1}, {"Field", 52, -1, 15}}));
  EXPECT_EQ(places.cfile(), Places::file_path());
  EXPECT_EQ(read_file(Places::file_path()), std::string(kHeader) +
                                                "Home\t51.500000\t-0.120000\t-1\n"
                                                "Field\t52.000000\t-1.000000\t15\n");
  EXPECT_EQ(places.points(), got);
}

TEST_F(PlacesFiles, FilesThatNeedNoRewriteStayAsTheyAre) {
  // Rewriting needs both the mark and at least one place; otherwise the second text would be
  // replaced by a bare header and its notes lost.
  const std::string cases[] = {
      "# pipes only\nField|52|-1|15\nHome|51.5|-0.12|3\n",
      // Marked by the unreadable line, but no place was read.
      "# nothing here\n; really\njunk\n",
  };
  for (const auto& text : cases) {
    write_places(text);
    places.get_places();
    EXPECT_EQ(read_file(Places::file_path()), text);
  }
}

TEST_F(PlacesFiles, ReplaceWritesAndReadsBack) {
  const std::vector<Places::PosItem> list = {{"Home: North", 51.123456, -0.654321, 17},
                                             {"Sea", -10.5, 170.25, -1}};
  std::string error;
  ASSERT_TRUE(places.replace(list, &error)) << error;
  const std::vector<Places::PosItem> want = {{"Home, North", 51.123456, -0.654321, 17},
                                             {"Sea", -10.5, 170.25, -1}};
  // The list holds the cleaned name straight after replace, before anything is read back.
  EXPECT_EQ(places.points(), want);
  EXPECT_EQ(places.get_places(), want);
  // parse_delim appends.
  ASSERT_TRUE(places.parse_delim(Places::file_path()));
  // Two places remain from get_places, which starts a fresh list, and the same two are added
  // again; duplicates are not merged.
  EXPECT_EQ(places.points().size(), 4u);
}

TEST_F(PlacesFiles, DecimalCommaLocaleReadsBothAndWritesPoints) {
  NumericLocale de("de_DE.UTF-8");
  if (!de.available()) GTEST_SKIP() << "de_DE.UTF-8 is not generated (scripts/setup)";
  // The tabs already give enough fields, so the comma in "51,5" is read as a decimal mark and not
  // as a separator.
  const auto parsed = Places::parse_text("Komma\t51,5\t-0,12\t3\nPunkt\t51.5\t-0.12\n");
  EXPECT_EQ(parsed.places,
            (std::vector<Places::PosItem>{{"Komma", 51.5, -0.12, 3}, {"Punkt", 51.5, -0.12, -1}}));
  ASSERT_TRUE(places.replace({{"Berg", 47.421, 10.985, 12}}));
  // Formatting that followed the locale would write 47,421000 here.
  EXPECT_EQ(read_file(Places::file_path()),
            std::string(kHeader) + "Berg\t47.421000\t10.985000\t12\n");
  // A file written here reads the same in the C locale.
  NumericLocale c("C");
  // The inner locale object is destroyed first and brings back de_DE, then the outer one restores
  // the locale the test began with.
  EXPECT_EQ(places.get_places(), (std::vector<Places::PosItem>{{"Berg", 47.421, 10.985, 12}}));
}

TEST_F(PlacesFiles, FailedWriteKeepsTheOldFile) {
  const std::string old = std::string(kHeader) + "Old\t1.000000\t2.000000\t3\n";
  write_places(old);
  // Each row takes 42 bytes and the header 20, so the text is 8420 bytes long and cannot fit under
  // the limit of 64.
  std::vector<Places::PosItem> many(200, Places::PosItem{"A long enough name", 51.5, -0.12, 10});
  std::string error;
  bool ok;
  {
    // The limit must end with this block, because save_file below has to write the full list.
    FileSizeLimit limit(64);
    ok = places.replace(many, &error);
  }
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read_file(Places::file_path()), old);
  EXPECT_EQ(folder_listing(places_folder()), "places\n");  // no temporary left behind
  // The list holds the edit, so a later save can still succeed.
  EXPECT_EQ(places.points().size(), 200u);
  EXPECT_TRUE(places.save_file());
  EXPECT_EQ(places.get_places().size(), 200u);
}

TEST_F(PlacesFiles, UnwritableFolderIsReported) {
  // A regular file where the folder should be.
  write_file(places_folder(), "not a folder");
  std::string error;
  EXPECT_FALSE(places.replace({{"Home", 1, 2, 3}}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read_file(places_folder()), "not a folder");
  g_unlink(places_folder().c_str());
}

// A folder in place of the file reads as no places through get_places, but parse_delim reports the
// error and replace must leave the folder standing.
TEST_F(PlacesFiles, PlacesPathThatIsAFolderIsNotFatal) {
  g_mkdir_with_parents(Places::file_path().c_str(), 0755);
  EXPECT_TRUE(places.get_places().empty());
  std::string error;
  EXPECT_FALSE(places.parse_delim(Places::file_path(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(places.replace({{"Home", 1, 2, 3}}));
  EXPECT_TRUE(g_file_test(Places::file_path().c_str(), G_FILE_TEST_IS_DIR));
}

// A plain open of a FIFO for reading waits for a writer, and none ever comes here, so the file
// type has to be noticed without blocking.
TEST_F(PlacesFiles, PlacesPathThatIsAFifoDoesNotHang) {
  g_mkdir_with_parents(places_folder().c_str(), 0755);
  ASSERT_EQ(mkfifo(Places::file_path().c_str(), 0644), 0);
  EXPECT_TRUE(places.get_places().empty());
  std::string error;
  EXPECT_FALSE(places.parse_delim(Places::file_path(), &error));
  EXPECT_EQ(error, "not a regular file");
}

}  // namespace
