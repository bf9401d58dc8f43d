// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/cli_options.hpp"
#include "core/app/tovo_enums.hpp"

#include "base/tovo_utils.hpp"
#include "test_support.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <set>

using namespace testsupport;
using cli::OptionDict;

namespace {

std::string cmdopts_path() {
  return std::string(g_get_user_config_dir()) + "/tovo/cmdopts";
}

class ExtraOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    TOVOUtils::set_app_name("tovo");
    run_process({"mkdir", "-p", std::string(g_get_user_config_dir()) + "/tovo"});
    g_unsetenv("TOVO_ARGS");
    g_unsetenv("GDK_BACKEND");
  }
  void TearDown() override { run_process({"rm", "-rf", cmdopts_path()}); }
};

}  // namespace

TEST(OptionTable, NamesAreUnique) {
  std::set<std::string_view> longs;
  std::set<char> shorts;
  for (const auto& e : cli::option_table) {
    EXPECT_TRUE(longs.insert(e.long_name).second) << e.long_name;
    if (e.short_name) {
      EXPECT_TRUE(shorts.insert(e.short_name).second) << e.short_name;
    }
  }
  EXPECT_EQ(cli::find_short('m')->long_name, "mission");
  EXPECT_EQ(cli::find_long("radar-device")->arg, cli::OptArg::StringList);
}

TEST(ParseExtraOptions, Words) {
  struct Case {
    const char* text;
    OptionDict want;
  } cases[] = {
      {"-c ", {{"connect", true}}},
      {"-t 3 --debug-flags 8", {{"force-type", 3}, {"debug-flags", 8}}},
      {"--mission=a.mission", {}},
      {"m", {}},
      {"-m 'my mission.mission' -k a.kml", {{"mission", std::string("my mission.mission")},
                                             {"kmlfile", std::string("a.kml")}}},
      {"--radar-device /dev/ttyUSB1 -N", {{"no-poll", true}}},
      {"--force-type 12abc", {{"force-type", 12}}},
      {"--force-type x", {{"force-type", 0}}},
      {"--layout", {}},
      {"-c 'unterminated", {}},
      {"-x -- --nosuch -a", {{"auto-connect", true}}},
      {"-s a -d b", {{"serial-device", std::string("a")}, {"device", std::string("b")}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::parse_extra_options(c.text), c.want) << c.text;
  }
}

TEST_F(ExtraOptions, CmdoptsFileLines) {
  write_file(cmdopts_path(), "-c\n# -a\nTZ = UTC\nA=B=C\n  -N\n; -r\n\n");
  g_unsetenv("A");
  auto text = cli::read_extra_options("6.1.0-amd64");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "-c ");
  EXPECT_STREQ(g_getenv("TZ"), "UTC");
  EXPECT_EQ(g_getenv("A"), nullptr);
  EXPECT_EQ(cli::parse_extra_options(*text), (OptionDict{{"connect", true}}));
}

TEST_F(ExtraOptions, TovoArgsFollowTheFile) {
  write_file(cmdopts_path(), "-t 3\n");
  g_setenv("TOVO_ARGS", "--debug-flags 8", TRUE);
  auto text = cli::read_extra_options("6.1.0-amd64");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "-t 3 --debug-flags 8");
  EXPECT_EQ(cli::parse_extra_options(*text), (OptionDict{{"force-type", 3}, {"debug-flags", 8}}));
}

TEST_F(ExtraOptions, NothingGivesNothing) { EXPECT_FALSE(cli::read_extra_options("6.1.0")); }

TEST_F(ExtraOptions, UnreadableCmdoptsIsSkipped) {
  run_process({"mkdir", "-p", cmdopts_path()});  // exists, but cannot be read as a file
  g_setenv("TOVO_ARGS", "-c ", TRUE);
  auto text = cli::read_extra_options("6.1.0");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "-c ");
}

TEST_F(ExtraOptions, GdkBackend) {
  cli::read_extra_options("5.15.90.1-microsoft-standard-WSL2");
  EXPECT_EQ(g_getenv("GDK_BACKEND"), nullptr);
  cli::read_extra_options("6.1.0-amd64");
  EXPECT_STREQ(g_getenv("GDK_BACKEND"), "x11");
  g_setenv("GDK_BACKEND", "wayland", TRUE);
  cli::read_extra_options("6.1.0-amd64");
  EXPECT_STREQ(g_getenv("GDK_BACKEND"), "wayland");
}

TEST(ApplyOptions, OrderAndMainWindow) {
  cli::Options o;
  cli::PendingFiles p;
  cli::apply_options({{"serial-device", std::string("a")}, {"device", std::string("b")},
                      {"connect", true}, {"radar-device", std::vector<std::string>{"r1", "r2"}},
                      {"mission", std::string("m.mission")}, {"kmlfile", std::string("k.kml")}},
                     false, o, p);
  EXPECT_EQ(o.serial_device, "b");
  EXPECT_TRUE(o.connect);
  EXPECT_EQ(o.radar_devices, (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(p.mission, "m.mission");
  EXPECT_EQ(p.kml, std::vector<std::string>{"k.kml"});

  // Once the window exists a command line only names files.
  cli::apply_options({{"full-screen", true}, {"replay-tovo", std::string("s.log")},
                      {"device", std::string("c")}},
                     true, o, p);
  EXPECT_FALSE(o.full_screen);
  EXPECT_EQ(o.serial_device, "b");
  EXPECT_EQ(p.replay_tovo, "s.log");
}

TEST(LocalOptions, VersionWinsOverBuildId) {
  auto both = cli::local_option_answer({{"version", true}, {"build-id", true}});
  ASSERT_TRUE(both);
  EXPECT_EQ(*both, "1.0.0\n");
  auto build = cli::local_option_answer({{"build-id", true}});
  ASSERT_TRUE(build);
  EXPECT_NE(build->find(" / "), std::string::npos);
  EXPECT_FALSE(cli::local_option_answer({{"connect", true}}));
}

TEST(Enumerations, NamesNicksAndSharedValues) {
  EXPECT_EQ(enums::nick(TOVOSERSTATE::TELEM_SP), "telem-sp");
  EXPECT_EQ(enums::name(TOVOFCVERS::hasWP_V4), "TOVO_FCVERS_hasWP_V4");
  EXPECT_EQ(enums::nick(TOVOFCVERS::hasWP_V4), "haswp-v4");
  // Values shared by several names give the first registered.
  EXPECT_EQ(enums::name(TOVOFCVERS::hasLAND), "TOVO_FCVERS_hasJUMP");
  EXPECT_EQ(enums::name(TOVOFCVERS::hasMONORTH), "TOVO_FCVERS_hasPOI");
  EXPECT_EQ(enums::from_nick<TOVODEBUG_FLAGS>("gcsloc"), TOVODEBUG_FLAGS::GCSLOC);
  EXPECT_EQ(enums::entries<TOVOSPEAKER_API>().size(), 6u);
}
