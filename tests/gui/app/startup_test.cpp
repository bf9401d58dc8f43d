// SPDX-License-Identifier: GPL-3.0-or-later
// The tovo program itself, started as a user starts it: local options, the program
// log, and a second launch handing its files to the running instance.
#include "test_support.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <thread>

using namespace testsupport;

namespace {

std::string tovo() { return build_path("src/tovo/tovo"); }

std::vector<std::string> with_root_flag(std::vector<std::string> argv) {
  if (geteuid() == 0) argv.insert(argv.begin() + 1, "--really-really-run-as-root");
  return argv;
}

std::string log_text() {
  char day[64];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(day, sizeof day, "%F", &tm);
  return read_file(std::string(g_getenv("TOVO_LOG_DIR")) + "/tovo_stderr_" + day + ".txt");
}

bool wait_for_log(const std::string& needle, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (log_text().find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A session bus of the test's own, so the unique application name is not shared with
// other tests running at the same time.
class PrivateBus {
 public:
  PrivateBus() {
    auto r = run_process({"dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"});
    auto lines = split_lines(r.out);
    if (lines.size() >= 2) {
      address_ = lines[0];
      pid_ = std::stoi(lines[1]);
    }
  }
  ~PrivateBus() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  int pid_ = -1;
};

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
  PrivateBus bus;
  auto r = run_process({tovo()}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}}, {}, 30);
  EXPECT_EQ(r.status, 127);
  EXPECT_TRUE(wait_for_log("Cowardly refusing to run as root ... for your own safety\n", 5));
}

TEST(TovoStartup, MissingSchemaEndsWithOneClearLine) {
  PrivateBus bus;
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
  install_mime_package();
  PrivateBus bus;
  ASSERT_FALSE(bus.address().empty());
  TempDir d;
  write_file(d.file("first.mission"), "<mission></mission>\n");
  write_file(d.file("second.mission"), "<mission></mission>\n");
  g_setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), TRUE);

  auto argv = with_root_flag({tovo(), d.file("first.mission")});
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  ASSERT_TRUE(wait_for_log(d.file("first.mission") + " \n", 30)) << log_text();
  EXPECT_TRUE(wait_for_log("mission " + d.file("first.mission") + ":", 10)) << log_text();

  // A second launch ends at once with status 0; the running instance opens its file.
  auto second = run_process(with_root_flag({tovo(), "--full-screen", d.file("second.mission")}),
                            {}, {}, 30);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(wait_for_log("mission " + d.file("second.mission") + ":", 10)) << log_text();

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}
