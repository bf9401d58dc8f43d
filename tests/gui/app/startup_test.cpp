// SPDX-License-Identifier: GPL-3.0-or-later
// The tovo program itself, started as a user starts it: local options, the program
// log, and a second launch handing its files to the running instance, which opens them.
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"
#include "x_window.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

using namespace testsupport;

namespace {

std::string tovo() { return build_path("src/tovo/tovo"); }

std::vector<std::string> with_root_flag(std::vector<std::string> argv) {
  if (geteuid() == 0) argv.insert(argv.begin() + 1, "--really-really-run-as-root");
  return argv;
}

std::string log_text() { return LogTail::whole().text(); }

bool wait_for_log(const std::string& needle, int seconds) {
  return LogTail::whole().wait_for(needle, seconds * 1000);
}

// Starts argv with `env` added to the environment; the caller ends it.
pid_t spawn(std::vector<std::string> argv, const std::map<std::string, std::string>& env = {}) {
  pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// An X display number that nothing serves: no socket and no lock file.
std::string absent_display() {
  for (int n = 917;; ++n) {
    const std::string num = std::to_string(n);
    if (!g_file_test(("/tmp/.X11-unix/X" + num).c_str(), G_FILE_TEST_EXISTS) &&
        !g_file_test(("/tmp/.X" + num + "-lock").c_str(), G_FILE_TEST_EXISTS)) {
      return ":" + num;
    }
  }
}

// A session bus of the test's own, so the unique application name is not shared with
// other tests running at the same time. The programs started are given its address.
struct SessionBus : PrivateBus {
  SessionBus() : PrivateBus(BusKind::session, {.environment = false}) {}
};

// The settings of a program that opens its window: a key file whose map source asks a
// loopback port that nothing serves, so its map fetches no tile from outside the machine.
std::map<std::string, std::string> loopback_map_env(std::map<std::string, std::string> env = {}) {
  const std::string config = g_get_user_config_dir();
  run_process({"mkdir", "-p", config + "/tovo", config + "/glib-2.0/settings"});
  write_file(config + "/tovo/loop-sources.json",
             R"({"sources": [{"id": "loop", "name": "Loopback", "license": "test",
                 "license_uri": "http://127.0.0.1/", "min_zoom": 0, "max_zoom": 19,
                 "tile_size": 256, "uri_format": "http://127.0.0.1:1/#Z#/#X#/#Y#.png"}]})");
  write_file(config + "/glib-2.0/settings/keyfile",
             "[org/tovokit/planner]\nmap-sources='loop-sources.json'\ndefault-map='Loopback'\n");
  env["GSETTINGS_BACKEND"] = "keyfile";
  return env;
}

}  // namespace

TEST(TovoStartup, LocalOptions) {
  auto v = run_process({tovo(), "--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_TRUE(std::regex_match(v.out, std::regex(R"(\d+\.\d+\.\d+\n)"))) << v.out;
  auto b = run_process({tovo(), "--build-id"});
  EXPECT_EQ(b.status, 0);
  EXPECT_NE(b.out.find(" / "), std::string::npos) << b.out;
  auto both = run_process({tovo(), "--build-id", "-v"});
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.out, v.out);
  auto bad = run_process({tovo(), "--no-such-option"});
  EXPECT_NE(bad.status, 0);
}

TEST(TovoStartup, RefusesRootWithoutTheFlag) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  SessionBus bus;
  auto r = run_process({tovo()}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}, {}, 30);
  EXPECT_EQ(r.status, 127);
  EXPECT_TRUE(wait_for_log("Cowardly refusing to run as root ... for your own safety\n", 5));
}

TEST(TovoStartup, MissingSchemaEndsWithOneClearLine) {
  SessionBus bus;
  TempDir empty;
  auto r = run_process(with_root_flag({tovo()}),
                       {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                        {"GSETTINGS_SCHEMA_DIR", empty.path()},
                        {"XDG_DATA_DIRS", empty.path()}},
                       {}, 30);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("org.tovokit.planner"), std::string::npos) << r.err;
}

TEST(TovoStartup, LogsArgumentsAndTakesFilesFromALaterLaunch) {
  const LogTail since_start;
  install_mime_package();
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  TempDir d;
  const std::string mission =
      "<mission><missionitem no=\"1\" action=\"WAYPOINT\" lat=\"51.5\" lon=\"-0.1\" alt=\"40\" "
      "flag=\"165\"/></mission>\n";
  write_file(d.file("first.mission"), mission);
  write_file(d.file("second.mission"), mission);
  // An overlay named beside the mission lies on the map.
  write_file(d.file("field.kml"),
             "<kml><Document><name>Field</name><Placemark><LineString><coordinates>-0.1,51.5 "
             "-0.11,51.51</coordinates></LineString></Placemark></Document></kml>\n");
  g_setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), TRUE);

  // An opened mission file names the window.
  auto titled = [](pid_t pid, const std::string& title) {
    return pump_until([&] { return xwindow::title_of_pid(pid) == title; }, 30000);
  };
  pid_t pid = spawn(with_root_flag({tovo(), d.file("field.kml"), d.file("first.mission")}),
                    loopback_map_env());
  ASSERT_TRUE(wait_for_log(d.file("first.mission") + " \n", 30)) << log_text();
  EXPECT_TRUE(wait_for_log("Kml loaded " + d.file("field.kml") + " (Field)\n", 30)) << log_text();
  EXPECT_TRUE(titled(pid, "tovo = first.mission")) << xwindow::title_of_pid(pid) << log_text();

  // A second launch ends at once with status 0; the running instance opens its file.
  auto second =
      run_process(with_root_flag({tovo(), "--full-screen", d.file("second.mission")}), {}, {}, 30);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(titled(pid, "tovo = second.mission")) << xwindow::title_of_pid(pid) << log_text();
  // The later launch only opened its file: one report, one window.
  const std::string text = since_start.text();
  size_t reports = 0;
  for (auto at = text.find("buildinfo: "); at != std::string::npos;
       at = text.find("buildinfo: ", at + 1))
    ++reports;
  EXPECT_EQ(reports, 1u) << text;
  size_t shown = 0;
  for (auto at = text.find("Show main window\n"); at != std::string::npos;
       at = text.find("Show main window\n", at + 1))
    ++shown;
  EXPECT_EQ(shown, 1u) << text;

  stop(pid);
}

TEST(TovoStartup, LocalOptionsNeedNoDisplay) {
  auto with_display = run_process({tovo(), "--version"});
  ASSERT_EQ(with_display.status, 0);
  auto help_with_display = run_process({tovo(), "--help"});
  ASSERT_EQ(help_with_display.status, 0);
  for (const std::string& display : {std::string(), absent_display()}) {
    SCOPED_TRACE("DISPLAY=" + display);
    const std::map<std::string, std::string> env = {
        {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"GDK_BACKEND", ""}};
    auto v = run_process({tovo(), "--version"}, env);
    EXPECT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.out, with_display.out);
    auto b = run_process({tovo(), "-c", "--build-id"}, env);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_NE(b.out.find(" / "), std::string::npos) << b.out;
    auto h = run_process({tovo(), "--help"}, env);
    EXPECT_EQ(h.status, 0) << h.err;
    EXPECT_EQ(h.out, help_with_display.out);
    // A value that only looks like the option is no question: that is a real start.
    auto d = run_process(with_root_flag({tovo(), "-d", "-v"}), env);
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out, "");
  }
}

TEST(TovoStartup, NoDisplayEndsWithOneLine) {
  const std::string absent = absent_display();
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{{"DISPLAY", ""}}, {}, "cannot open display: \n"},
      {{{"DISPLAY", absent}}, {}, "cannot open display: " + absent + "\n"},
      // The --display argument is the display named, as GTK names it.
      {{{"DISPLAY", ""}}, {"--display", absent}, "cannot open display: " + absent + "\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    c.env["WAYLAND_DISPLAY"] = "";
    c.env["GDK_BACKEND"] = "";
    std::vector<std::string> argv = with_root_flag({tovo()});
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const LogTail log;
    auto r = run_process(argv, c.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
    const std::string added = log.text();
    EXPECT_TRUE(added.ends_with(" " + c.line)) << added;
    EXPECT_EQ(split_lines(added).size(), 1u) << added;
  }
}

TEST(TovoStartup, LogHoldsNoDevicePassword) {
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  const std::string conf = std::string(g_getenv("XDG_CONFIG_HOME")) + "/tovo";
  run_process({"mkdir", "-p", conf});
  write_file(conf + "/cmdopts", "-s mqtt://pilot:pw-file@127.0.0.1:1/s\n");
  pid_t pid = spawn(with_root_flag({tovo(), "--device=mqtt://pilot:pw-eq@127.0.0.1:1/d",
                                    "--forward-to", "mqtt://pilot:my.pw-dot@127.0.0.1:1/f",
                                    "--radar-device", "mqtt://pilot:pw-radar@127.0.0.1:1/r"}),
                    loopback_map_env({{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                      {"TOVO_ARGS", "-d 'mqtt://pilot:pw env@127.0.0.1:1/e'"}}));
  const bool logged = wait_for_log("-d 'mqtt://pilot:****@127.0.0.1:1/e'", 30);
  stop(pid);
  run_process({"rm", "-f", conf + "/cmdopts"});
  ASSERT_TRUE(logged) << log_text();
  const std::string text = log_text();
  for (const char* masked :
       {"--device=mqtt://pilot:****@127.0.0.1:1/d ",
        "--forward-to mqtt://pilot:****@127.0.0.1:1/f ",
        "--radar-device mqtt://pilot:****@127.0.0.1:1/r ", "-s mqtt://pilot:****@127.0.0.1:1/s "}) {
    EXPECT_NE(text.find(masked), std::string::npos) << masked << "\n" << text;
  }
  // The passwords themselves, not "pw" alone: a random temporary folder's name may hold it.
  for (const char* secret : {"pw-file", "pw-eq", "my.pw-dot", "pw-radar", "pw env"})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
  struct stat st {};
  ASSERT_EQ(stat(LogTail::path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
