// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/cli_options.hpp"
#include "core/app/tovo_enums.hpp"

#include "base/tovo_utils.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>

using namespace testsupport;
using cli::OptionDict;

namespace {

std::string cmdopts_path() { return std::string(g_get_user_config_dir()) + "/tovo/cmdopts"; }

std::string logged() { return testsupport::LogTail::whole().text(); }

class ExtraOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    TovoUtils::set_app_name("tovo");
    run_process({"mkdir", "-p", std::string(g_get_user_config_dir()) + "/tovo"});
    g_unsetenv("TOVO_ARGS");
    g_unsetenv("GDK_BACKEND");
  }
  void TearDown() override { run_process({"rm", "-rf", cmdopts_path()}); }
};

// Runs the test in a fresh current folder, as when tovo is started in a downloaded one.
class ExtraOptionsInFolder : public ExtraOptions {
 protected:
  void SetUp() override {
    ExtraOptions::SetUp();
    char* cwd = g_get_current_dir();
    old_cwd_ = cwd;
    g_free(cwd);
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    ExtraOptions::TearDown();
  }
  TempDir folder_;
  std::string old_cwd_;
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
      {"-m 'my mission.mission' -k a.kml",
       {{"mission", std::string("my mission.mission")}, {"kmlfile", std::string("a.kml")}}},
      {"--radar-device /dev/ttyUSB1 -N", {{"no-poll", true}}},
      {"--force-type 12abc", {{"force-type", 12}}},
      {"--force-type x", {{"force-type", 0}}},
      {"--layout", {}},
      {"-c 'unterminated", {}},
      {"-c \\", {}},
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
  auto extra = cli::read_extra_options("6.1.0-amd64");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->text(), "-c ");
  EXPECT_STREQ(g_getenv("TZ"), "UTC");
  EXPECT_EQ(g_getenv("A"), nullptr);
  EXPECT_EQ(cli::parse_extra_options(*extra), (OptionDict{{"connect", true}}));
}

TEST_F(ExtraOptions, TovoArgsFollowTheFile) {
  write_file(cmdopts_path(), "-t 3\n");
  g_setenv("TOVO_ARGS", "--debug-flags 8", TRUE);
  auto extra = cli::read_extra_options("6.1.0-amd64");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->text(), "-t 3 --debug-flags 8");
  EXPECT_EQ(cli::parse_extra_options(*extra), (OptionDict{{"force-type", 3}, {"debug-flags", 8}}));
}

TEST_F(ExtraOptions, NothingGivesNothing) { EXPECT_FALSE(cli::read_extra_options("6.1.0")); }

TEST_F(ExtraOptions, UnreadableCmdoptsIsSkipped) {
  run_process({"mkdir", "-p", cmdopts_path()});  // exists, but cannot be read as a file
  g_setenv("TOVO_ARGS", "-c ", TRUE);
  auto extra = cli::read_extra_options("6.1.0");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->text(), "-c ");
}

TEST_F(ExtraOptions, FifoIsSkippedNotWaitedOn) {
  ASSERT_EQ(mkfifo(cmdopts_path().c_str(), 0600), 0);
  g_setenv("TOVO_ARGS", "-c ", TRUE);
  auto reading = std::async(std::launch::async, [] { return cli::read_extra_options("6.1.0"); });
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Release the reader so the test can end: a writer that comes and goes gives it EOF.
    int fd = open(cmdopts_path().c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    reading.wait();
    FAIL() << "start-up waited on a FIFO named cmdopts";
  }
  auto extra = reading.get();
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->text(), "-c ");
  EXPECT_NE(logged().find("cmdopts " + cmdopts_path() + ": not a regular file (ignored)\n"),
            std::string::npos);
}

TEST_F(ExtraOptionsInFolder, WorkingFolderGivesOptionsButNoEnvironment) {
  g_unsetenv("TOVO_TEST_MODULES");
  g_unsetenv("TOVO_TEST_PRELOAD");
  write_file("cmdopts", "-c\nTOVO_TEST_MODULES=evil\n TOVO_TEST_PRELOAD = ./x.so\nA=B=C\n");
  auto extra = cli::read_extra_options("6.1.0");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->text(), "-c ");
  EXPECT_EQ(g_getenv("TOVO_TEST_MODULES"), nullptr);
  EXPECT_EQ(g_getenv("TOVO_TEST_PRELOAD"), nullptr);
  EXPECT_NE(logged().find("cmdopts " + folder_.file("cmdopts") +
                          ": environment lines ignored (TOVO_TEST_MODULES, TOVO_TEST_PRELOAD)"),
            std::string::npos)
      << logged();

  // The same file in the user's configuration folder is trusted with the environment.
  write_file(cmdopts_path(), read_file("cmdopts"));
  extra = cli::read_extra_options("6.1.0");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->text(), "-c ");
  EXPECT_STREQ(g_getenv("TOVO_TEST_MODULES"), "evil");
  EXPECT_STREQ(g_getenv("TOVO_TEST_PRELOAD"), "./x.so");
}

TEST_F(ExtraOptions, TextThatCannotBeSplitIsLoggedWithItsSource) {
  struct Case {
    const char* file;    // cmdopts contents, nullptr for none
    const char* env;     // TOVO_ARGS, nullptr for unset
    std::string blamed;  // the source the log line names
  } cases[] = {
      {"-m 'my mission\n", nullptr, "cmdopts " + cmdopts_path()},
      {"-c\n", "--device \"mqtt://pilot:hunter2@127.0.0.1/t", "TOVO_ARGS"},
      {"-m 'a\n", "b' -c \"", "cmdopts " + cmdopts_path() + " and TOVO_ARGS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blamed);
    run_process({"rm", "-f", cmdopts_path()});
    if (c.file) write_file(cmdopts_path(), c.file);
    if (c.env)
      g_setenv("TOVO_ARGS", c.env, TRUE);
    else
      g_unsetenv("TOVO_ARGS");
    const testsupport::LogTail log;
    auto extra = cli::read_extra_options("6.1.0");
    ASSERT_TRUE(extra);
    EXPECT_EQ(cli::parse_extra_options(*extra), OptionDict{});
    const std::string added = log.text();
    const std::string head = " options from " + c.blamed + " ignored: ";
    ASSERT_NE(added.find(head), std::string::npos) << added;
    const std::string rest = added.substr(added.find(head) + head.size());
    const std::string why = rest.substr(0, rest.find('\n'));
    EXPECT_NE(why.find("Text ended"), std::string::npos) << why;
    EXPECT_EQ(added.find("hunter2"), std::string::npos) << "the text may hold a password";
    EXPECT_EQ(added.find(" ignored: "), added.rfind(" ignored: ")) << "one line";
  }
  // Blanks alone are no options and no fault.
  g_setenv("TOVO_ARGS", "  ", TRUE);
  run_process({"rm", "-f", cmdopts_path()});
  const testsupport::LogTail log;
  EXPECT_EQ(cli::parse_extra_options(*cli::read_extra_options("6.1.0")), OptionDict{});
  EXPECT_EQ(log.text().find("ignored"), std::string::npos);
}

TEST(MaskPasswords, EveryWordWithAnEndpointPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"--device mqtt://pilot:s3cret@broker:1883/t -c ",
       "--device mqtt://pilot:****@broker:1883/t -c "},
      {"--device=mqtt://pilot:my.secret@broker", "--device=mqtt://pilot:****@broker"},
      {"-d 'mqtt://pilot:two words@broker' --forward-to \"tcp://u:p\\\" q@h:1\"",
       "-d 'mqtt://pilot:****@broker' --forward-to \"tcp://u:****@h:1\""},
      {"--radar-device   mqtt://r:pw@h\t--radar-device\nmqtt://s:pw@h",
       "--radar-device   mqtt://r:****@h\t--radar-device\nmqtt://s:****@h"},
      // Unbalanced: the open quote runs to the end, and its password still goes.
      {"-c -d 'mqtt://pilot:open quote@broker", "-c -d 'mqtt://pilot:****@broker"},
      {"/dev/ttyUSB0 tcp://host:5760 -m my.mission", "/dev/ttyUSB0 tcp://host:5760 -m my.mission"},
      {"", ""},
  };
  for (const auto& [text, masked] : cases) {
    EXPECT_EQ(cli::mask_passwords(text), masked) << text;
  }
}

TEST(LocalAnswer, WhichCommandLinesNeedNoDisplay) {
  struct Case {
    std::vector<const char*> argv;
    bool local;
  } cases[] = {
      {{"tovo", "--version"}, true},
      {{"tovo", "--build-id", "-c"}, true},
      {{"tovo", "-cv"}, true},
      {{"tovo", "--help"}, true},
      {{"tovo", "-h"}, true},
      {{"tovo", "--help-all"}, true},
      {{"tovo", "a.mission", "-?"}, true},
      {{"tovo", "--device=x", "-v"}, true},
      {{"tovo"}, false},
      {{"tovo", "-c", "a.mission"}, false},
      {{"tovo", "-d", "-v"}, false},                      // -v is the device's name
      {{"tovo", "-cd", "--version"}, false},              // and here too
      {{"tovo", "--", "--version"}, false},               // a file argument
      {{"tovo", "--display", ":1", "--version"}, false},  // the toolkit must take its own
  };
  for (const auto& c : cases) {
    std::string shown;
    for (auto* a : c.argv) shown += std::string(a) + " ";
    EXPECT_EQ(cli::wants_local_answer(static_cast<int>(c.argv.size()), c.argv.data()), c.local)
        << shown;
  }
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
  cli::apply_options({{"serial-device", std::string("a")},
                      {"device", std::string("b")},
                      {"connect", true},
                      {"radar-device", std::vector<std::string>{"r1", "r2"}},
                      {"mission", std::string("m.mission")},
                      {"kmlfile", std::string("k.kml")}},
                     false, o, p);
  EXPECT_EQ(o.serial_device, "b");
  EXPECT_TRUE(o.connect);
  EXPECT_EQ(o.radar_devices, (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(p.mission, "m.mission");
  EXPECT_EQ(p.kml, std::vector<std::string>{"k.kml"});

  // Once the window exists a command line only names files.
  cli::apply_options(
      {{"full-screen", true}, {"replay-tovo", std::string("s.log")}, {"device", std::string("c")}},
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
