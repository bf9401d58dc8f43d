// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/model_map.hpp"
#include "base/tovo_utils.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

using namespace testsupport;

namespace {

// The map file where the lookup finds it first: the user's configuration folder.
class ModelMapFile : public testing::Test {
 protected:
  // The configuration folder is made if needed, and a map left by an earlier run is removed, so
  // each test starts without one. The application name is set before anything is looked up.
  void SetUp() override {
    TovoUtils::set_app_name("tovo");
    dir_ = std::string(g_get_user_config_dir()) + "/tovo";
    g_mkdir_with_parents(dir_.c_str(), 0700);
    path_ = dir_ + "/modelmap.txt";
    remove_map();
  }
  void TearDown() override { remove_map(); }
  // The path may hold a file or, after one of the tests, a folder. Both removals are tried, and
  // the one that does not fit fails without effect.
  void remove_map() {
    std::remove(path_.c_str());
    g_rmdir(path_.c_str());
  }
  // Writes the text as the user's map and loads it as the program would, through init.
  ModelMap read(const std::string& text) {
    write_file(path_, text);
    ModelMap m;
    m.init();
    return m;
  }
  std::string dir_, path_;
};

}  // namespace

TEST_F(ModelMapFile, LinesAndSeparators) {
  const auto m = read(
      "# comment|1\n"
      "; also a comment:2\n"
      "\n"
      "   \t \n"
      "  #word\n"  // not a comment, but a single field
      "Nano Goblin|8\n"
      "Wing 1: 8\n"  // the second field is " 8"
      "quad,3\n"
      "quad,8\n"
      "tab\t14\n"
      "semi;-2\n"
      "many|5|9|x\n"
      "junk|12abc\n"
      "empty|\n"
      "dos|21\r\n"
      "last:6");  // no final newline
  EXPECT_EQ(m.get_model_type("Nano Goblin"), 8);
  EXPECT_EQ(m.get_model_type("Wing 1"), 8);
  EXPECT_EQ(m.get_model_type("quad"), 3) << "the first of two entries wins";
  // 0 is the answer for any name without an entry.
  EXPECT_EQ(m.get_model_type("QUAD"), 0) << "names are case-sensitive";
  EXPECT_EQ(m.get_model_type("tab"), 14);
  EXPECT_EQ(m.get_model_type("semi"), -2);
  EXPECT_EQ(m.get_model_type("many"), 5);
  // The number ends at the first character that is no digit.
  EXPECT_EQ(m.get_model_type("junk"), 12);
  EXPECT_EQ(m.get_model_type("empty"), 0);
  // The carriage return does not spoil the number.
  EXPECT_EQ(m.get_model_type("dos"), 21);
  EXPECT_EQ(m.get_model_type("last"), 6);
  EXPECT_EQ(m.get_model_type("  #word"), 0);
  EXPECT_EQ(m.get_model_type("# comment"), 0);
  EXPECT_EQ(m.get_model_type("unknown"), 0);
  // Both quad lines and the one with an empty number are kept as entries; comments, blank lines
  // and the single field are not.
  EXPECT_EQ(m.entries().size(), 11u);
  EXPECT_EQ(m.entries().front().name, "Nano Goblin");
}

TEST_F(ModelMapFile, NoFileGivesAnEmptyMap) {
  // SetUp has removed the file, so init finds none.
  ModelMap m;
  m.init();
  EXPECT_TRUE(m.entries().empty());
  EXPECT_EQ(m.get_model_type("quad"), 0);
}

TEST_F(ModelMapFile, UnreadableFileIsLoggedAndIgnored) {
  // A folder in the file's place is found by the lookup but cannot be read.
  ASSERT_EQ(g_mkdir(path_.c_str(), 0700), 0);
  ModelMap m;
  m.init();
  EXPECT_TRUE(m.entries().empty());
  EXPECT_EQ(m.get_model_type("quad"), 0);
  // The failure is visible only in the log, which must name the path and the cause.
  const auto log = testsupport::LogTail::whole().text();
  EXPECT_NE(log.find(path_), std::string::npos) << log;
  EXPECT_NE(log.find("Is a directory"), std::string::npos) << log;
}
