// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/places/safe_home_msp.hpp"
#include "core/places/safe_home_table.hpp"

#include "places_test_util.hpp"
#include "test_support.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

using namespace testsupport;
using namespace placestest;

namespace {

using Entry = safe_home_file::Entry;

// Checks the safe-home table, its text file and its MSP payloads. Homes hold degrees in memory and
// travel as whole units of 1e-7 degree, so the exactness of that conversion runs through the
// tests. Loading parses text into pairs of index and home and applies them in order; saving merges
// eight generated lines into whatever text the file already has. The fixture records the index
// from every change signal, so a test that prepares entries first must clear that record before
// the step it checks.
TEST(SafeHomeFileParse, LineRules) {
  // A line needs exactly five fields, and two blanks in a row make an empty sixth one. Only the
  // flag text "1" enables, so "01" and "true" give a disabled home, although the index "07" is
  // taken as 7. Positions are read as floating-point units: 5.5e8 gives 55 degrees and 1.5 gives
  // 1.5e-7. The limits themselves are allowed, so 900000000 passes and 900000001 is refused.
  const std::pair<const char*, std::vector<Entry>> cases[] = {
      {"safehome 2 1 515000000 -1200000", {{2, {true, 51.5, -0.12}}}},
      {"safehome 0 0 1 2", {{0, {false, 1e-7, 2e-7}}}},
      {"safehome 7 1 -900000000 1800000000", {{7, {true, -90, 180}}}},
      {"safehome 3 true 1 1", {{3, {false, 1e-7, 1e-7}}}},
      {"safehome 3 01 1 1", {{3, {false, 1e-7, 1e-7}}}},
      {"safehome 4 1 5.5e8 1.5", {{4, {true, 55, 1.5e-7}}}},
      {"safehome 5 1 100 200\r", {{5, {true, 1e-5, 2e-5}}}},
      {"safehome 07 1 1 1", {{7, {true, 1e-7, 1e-7}}}},
      // Refused: index out of range or not a number.
      {"safehome 8 1 1 1", {}},
      {"safehome -1 1 1 1", {}},
      {"safehome x 1 1 1", {}},
      // Refused: the wrong number of fields at single blanks.
      {"safehome 2 1 1 1 1", {}},
      {"safehome 2 1 1", {}},
      {"safehome  2 1 1 1", {}},
      {"safehome 2 1 1 1 ", {}},
      // Refused: positions that are not numbers or lie off the globe.
      {"safehome 2 1 abc 1", {}},
      {"safehome 2 1 1 12,5", {}},
      {"safehome 2 1 900000001 0", {}},
      {"safehome 2 1 0 -1800000001", {}},
      {"safehome 2 1 nan 0", {}},
      // Not safe-home lines at all.
      {"Safehome 2 1 1 1", {}},
      {"safehome\t2 1 1 1", {}},
      {" safehome 2 1 1 1", {}},
      {"# safehome", {}},
      {"", {}},
  };
  for (const auto& [line, want] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(safe_home_file::parse(line), want);
  }
  // Several lines; the later one for an index wins when applied in order.
  EXPECT_EQ(safe_home_file::parse("# safehome\nsafehome 1 1 10 20\nother\nsafehome 1 0 30 40"),
            (std::vector<Entry>{{1, {true, 1e-6, 2e-6}}, {1, {false, 3e-6, 4e-6}}}));
}

// The scaled value is cut, not rounded: 1.23456789 gives 12345678.9 and then 12345678, and the
// negative value mirrors it. Results beyond 32 bits stop at the nearest limit and NaN gives 0.
TEST(SafeHomeCoords, TruncatesTowardZeroWithoutDrift) {
  EXPECT_EQ(SafeHome::to_e7(1.23456789), 12345678);
  EXPECT_EQ(SafeHome::to_e7(-1.23456789), -12345678);
  EXPECT_EQ(SafeHome::to_e7(51.5), 515000000);
  EXPECT_EQ(SafeHome::to_e7(-0.12), -1200000);
  EXPECT_EQ(SafeHome::to_e7(0.0), 0);
  EXPECT_EQ(SafeHome::to_e7(1e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SafeHome::to_e7(-1e9), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(SafeHome::to_e7(std::nan("")), 0);
  // Every value that came from the file or the controller goes back unchanged.
  int drift = 0;
  // A stored value divided into degrees and scaled up again can land just below its whole number,
  // where plain cutting would lose one unit. The step of 9973 tries about 361,000 values between
  // -180 and 180 degrees, with every last digit among them.
  for (int64_t x = -1800000000; x <= 1800000000; x += 9973)
    if (SafeHome::to_e7(SafeHome::from_e7(static_cast<int32_t>(x))) != x) ++drift;
  EXPECT_EQ(drift, 0);
}

// Entry 2 is disabled but has a place, so a save that dropped the coordinates of disabled homes
// would show up; the entries not named here keep their defaults.
safe_home_file::Homes sample_homes() {
  safe_home_file::Homes h{};
  h[0] = {true, 51.5, -0.12};
  h[2] = {false, -33.8688197, 151.2092957};
  h[7] = {true, 0, 12};  // stored and saved, though never drawn
  return h;
}

// All eight entries are written in index order, unset ones included, so a saved file describes the
// whole table.
const char* kSampleLines =
    "safehome 0 1 515000000 -1200000\n"
    "safehome 1 0 0 0\n"
    "safehome 2 0 -338688197 1512092957\n"
    "safehome 3 0 0 0\n"
    "safehome 4 0 0 0\n"
    "safehome 5 0 0 0\n"
    "safehome 6 0 0 0\n"
    "safehome 7 1 0 120000000\n";

TEST(SafeHomeFileSave, MergeRules) {
  const auto homes = sample_homes();
  const std::string lines = kSampleLines;
  EXPECT_EQ(safe_home_file::format_lines(homes), lines);
  // A missing file gets the "# safehome" header, but an existing empty one does not. The new block
  // takes the place of the first safehome line, later safehome lines are dropped, and other lines
  // keep their order. Without any safehome line the block goes to the end. A last line without a
  // line break, such as "# end", gains one.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "# safehome\n" + lines},
      {std::string(), lines},
      {std::string("# mine\nset x = 1\n"), "# mine\nset x = 1\n" + lines},
      {std::string("# top\nsafehome 0 1 1 1\nsafehome 1 1 1 1\n# middle\n"
                   "safehome 0 0 0 0\n# end"),
       "# top\n" + lines + "# middle\n# end\n"},
      {std::string("\n"), "\n" + lines},
  };
  for (const auto& [existing, want] : cases) {
    SCOPED_TRACE(existing.value_or("(new file)"));
    EXPECT_EQ(safe_home_file::merge(existing, homes), want);
  }
}

class SafeHomeFiles : public ::testing::Test {
 protected:
  TempDir dir;
  SafeHomeTable table;
  // Indexes in the order the table reported them, repeats included.
  std::vector<size_t> changed;
  void SetUp() override {
    table.signal_home_changed().connect(
        [this](size_t i, const SafeHome&) { changed.push_back(i); });
  }
};

// Of the four safehome lines two are skipped: index 8 is outside the table and the line for index
// 3 has one field too many. A bad line does not stop the ones after it.
TEST_F(SafeHomeFiles, LoadAppliesValidLinesOnly) {
  table.set_home(5, {true, 10, 20});
  // Forgets the signal from preparing entry 5, so that the record shows only what load changed.
  changed.clear();
  const std::string path = dir.file("homes.txt");
  write_file(path,
             "# safehome\nsafehome 2 1 515000000 -1200000\nsafehome 8 1 1 1\n"
             "safehome 3 1 1 1 1\nsafehome 6 0 0 120000000\n");
  // Before the first load the name is the literal text "None", not an empty string.
  EXPECT_EQ(table.filename(), "None");
  ASSERT_TRUE(table.load(path));
  EXPECT_EQ(table.filename(), path);
  EXPECT_EQ(changed, (std::vector<size_t>{2, 6}));
  EXPECT_EQ(table.get_home(2), (SafeHome{true, 51.5, -0.12}));
  EXPECT_EQ(table.get_home(5), (SafeHome{true, 10, 20}));  // not mentioned: kept
  EXPECT_EQ(table.get_home(6), (SafeHome{false, 0, 12}));
  // A disabled home at latitude 0 and longitude 12 is stored as read, yet does not count as set.
  EXPECT_FALSE(table.get_home(6)->is_set());
}

TEST_F(SafeHomeFiles, MissingFileChangesNothingButIsRemembered) {
  table.set_home(1, {true, 1, 2});
  changed.clear();
  std::string error;
  EXPECT_FALSE(table.load(dir.file("absent.txt"), &error));
  EXPECT_FALSE(error.empty());
  // The path is kept even though the load failed, while the entries stay untouched and no signal
  // is sent.
  EXPECT_EQ(table.filename(), dir.file("absent.txt"));
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(table.get_home(1), (SafeHome{true, 1, 2}));
  // A FIFO, say a mistyped start-up setting, is refused instead of waited on.
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_FALSE(table.load(fifo));
  // Saving has to look at the existing text to merge into it, so a FIFO could block here just as
  // it could in load.
  EXPECT_FALSE(table.save(fifo));
  EXPECT_TRUE(changed.empty());
}

TEST_F(SafeHomeFiles, SaveAndLoadRoundTrip) {
  const auto homes = sample_homes();
  for (size_t i = 0; i < homes.size(); ++i) table.set_home(i, homes[i]);
  const std::string path = dir.file("new.txt");
  std::string error;
  ASSERT_TRUE(table.save(path, &error)) << error;
  EXPECT_EQ(read_file(path), std::string("# safehome\n") + kSampleLines);
  SafeHomeTable back;
  ASSERT_TRUE(back.load(path));
  for (size_t i = 0; i < homes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.get_home(i)->enabled, homes[i].enabled);
    // The file holds steps of 1e-7 degree, so a coordinate may come back up to one step away from
    // the original.
    EXPECT_NEAR(back.get_home(i)->lat, homes[i].lat, 1e-7);
    EXPECT_NEAR(back.get_home(i)->lon, homes[i].lon, 1e-7);
  }
  // Saving what was loaded gives the same file.
  ASSERT_TRUE(back.save(path));
  // This save merged into the existing file, so equal text also shows that neither the header nor
  // the eight lines are doubled.
  EXPECT_EQ(read_file(path), std::string("# safehome\n") + kSampleLines);
}

TEST_F(SafeHomeFiles, SaveKeepsTheOtherLinesOfAnExistingFile) {
  const std::string path = dir.file("mixed.txt");
  write_file(path,
             "# comment\nsafehome 0 1 1 1\nsafehome 1 1 1 1\n# between\n"
             "safehome 0 1 2 2\nfeature x\n");
  // The file is not loaded first. Its enabled home at index 1 is therefore overwritten by the
  // table's unset entry, and both lines for index 0 give way to this one.
  table.set_home(0, {true, 51.5, -0.12});
  ASSERT_TRUE(table.save(path));
  std::string lines = "safehome 0 1 515000000 -1200000\n";
  for (int i = 1; i < 8; ++i) lines += "safehome " + std::to_string(i) + " 0 0 0\n";
  EXPECT_EQ(read_file(path), "# comment\n" + lines + "# between\nfeature x\n");
}

TEST_F(SafeHomeFiles, FailedSavesLeaveTheFileAndEntries) {
  const std::string path = dir.file("keep.txt");
  const std::string old = "# mine\nsafehome 0 1 1 1\n";
  write_file(path, old);
  table.set_home(0, {true, 51.5, -0.12});
  const safe_home_file::Homes before = table.homes();
  std::string error;
  bool ok;
  {
    FileSizeLimit limit(32);
    ok = table.save(path, &error);
  }
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read_file(path), old);
  // A partly written temporary file would appear in this listing.
  EXPECT_EQ(folder_listing(dir.path()), "keep.txt\n");
  EXPECT_EQ(table.homes(), before);

  // A path that exists but cannot be read is not written over.
  const std::string folder = dir.file("a-folder");
  g_mkdir(folder.c_str(), 0755);
  error.clear();
  EXPECT_FALSE(table.save(folder, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR));

  // Nor into a folder that does not exist.
  EXPECT_FALSE(table.save(dir.file("no/such/file.txt")));
}

TEST(SafeHomeTableEdits, EntriesAndRefusals) {
  SafeHomeTable t;
  std::vector<size_t> changed;
  t.signal_home_changed().connect([&](size_t i, const SafeHome&) { changed.push_back(i); });
  // A valid index with nothing stored returns a default home, while index 8 returns no value at
  // all. The refused edits below must not send a signal either.
  EXPECT_EQ(t.get_home(7), SafeHome{});
  EXPECT_FALSE(t.get_home(8));
  EXPECT_FALSE(t.set_home(8, {true, 1, 1}));
  EXPECT_FALSE(t.toggle(8));
  EXPECT_FALSE(t.move_home(8, 1, 1));
  EXPECT_TRUE(changed.empty());

  // Enabling an unset entry from the table gives it the map's centre...
  EXPECT_EQ(t.toggle(1, 47.5, 8.25), (SafeHome{true, 47.5, 8.25}));
  // ...disabling keeps its place, and enabling a set entry does not move it.
  EXPECT_EQ(t.toggle(1, 0.5, 0.5), (SafeHome{false, 47.5, 8.25}));
  EXPECT_EQ(t.toggle(1, 0.5, 0.5), (SafeHome{true, 47.5, 8.25}));
  // The label menu only inverts.
  EXPECT_EQ(t.toggle(2), (SafeHome{true, 0, 0}));
  // Moving changes the position only, so the entry stays enabled.
  EXPECT_TRUE(t.move_home(1, 48, 9));
  EXPECT_EQ(t.get_home(1), (SafeHome{true, 48, 9}));
  // Clearing resets the position as well as the flag, unlike switching the entry off with toggle.
  EXPECT_TRUE(t.clear(1));
  EXPECT_EQ(t.get_home(1), SafeHome{});
  changed.clear();
  t.clear_all();
  // Every entry is reported, including those that were already at their defaults.
  EXPECT_EQ(changed.size(), 8u);
  EXPECT_EQ(t.get_home(2), SafeHome{});
}

// The gate opens exactly at 0x020700: the number just before it, 0x0206FF, is refused, and so is
// 0.
TEST(SafeHomeTableEdits, ControllerVersionGate) {
  EXPECT_FALSE(SafeHomeTable::fc_supported(0));
  EXPECT_FALSE(SafeHomeTable::fc_supported(0x0206FF));
  EXPECT_TRUE(SafeHomeTable::fc_supported(0x020700));
  EXPECT_TRUE(SafeHomeTable::fc_supported(0x070000));
}

TEST(SafeHomeMspRecords, EncodeAndDecode) {
  EXPECT_EQ(safe_home_msp::request_payload(3), (std::vector<uint8_t>{3}));
  // The payload has ten bytes: index, flag, then latitude and longitude as signed 32-bit numbers
  // with the lowest byte first. That is why 0x1EB246C0 appears as C0 46 B2 1E.
  const auto p = safe_home_msp::set_payload(2, {true, 51.5, -0.12});
  // 515000000 = 0x1EB246C0, -1200000 = 0xFFEDB080
  EXPECT_EQ(p, (std::vector<uint8_t>{2, 1, 0xC0, 0x46, 0xB2, 0x1E, 0x80, 0xB0, 0xED, 0xFF}));
  const auto back = safe_home_msp::from_payload(p);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first, 2u);
  EXPECT_EQ(back->second, (SafeHome{true, 51.5, -0.12}));
  EXPECT_EQ(safe_home_msp::set_payload(0, {})[1], 0);

  // Only a flag of exactly 1 enables; a short answer is no answer.
  const uint8_t flag2[] = {4, 2, 1, 0, 0, 0, 2, 0, 0, 0};
  // Flag 2 decodes as disabled, but the coordinates of 1 and 2 units are still taken over.
  EXPECT_EQ(safe_home_msp::from_payload(flag2)->second, (SafeHome{false, 1e-7, 2e-7}));
  // Nine bytes leave the longitude one byte short.
  EXPECT_FALSE(safe_home_msp::from_payload(std::span(flag2, 9)));

  // An answer for an index beyond the table never reaches it.
  SafeHomeTable t;
  const uint8_t nine[] = {9, 1, 1, 0, 0, 0, 1, 0, 0, 0};
  // Decoding does not check the index, so 9 comes through and set_home has to refuse it.
  const auto [index, home] = *safe_home_msp::from_payload(nine);
  EXPECT_FALSE(t.set_home(index, home));
}

TEST(SafeHomeFileParse, DecimalCommaLocaleChangesNothing) {
  NumericLocale de("de_DE.UTF-8");
  if (!de.available()) GTEST_SKIP() << "de_DE.UTF-8 is not generated (scripts/setup)";
  // Unlike the places file, "5,5" is refused here even where the comma is the decimal mark, and
  // "5.5e8" must still be read with its point.
  EXPECT_EQ(safe_home_file::parse("safehome 1 1 5.5e8 1.5\nsafehome 2 1 5,5 1\n"),
            (std::vector<Entry>{{1, {true, 55, 1.5e-7}}}));
  EXPECT_EQ(safe_home_file::format_lines(sample_homes()), kSampleLines);
}

}  // namespace
