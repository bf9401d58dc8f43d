// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <regex>
#include <set>

using namespace testsupport;

namespace {

// The probe runs as a separate process, so each test can choose its environment and what its
// standard error is connected to.
std::string probe() { return build_path("tests/common/base/tovo-base-probe"); }

std::string today() {
  char buf[64];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // The file name carries the local calendar day, not the UTC one.
  localtime_r(&now, &tm);
  std::strftime(buf, sizeof buf, "%F", &tm);
  return buf;
}

std::string log_file(const std::string& dir) { return dir + "/tovo_stderr_" + today() + ".txt"; }

// Runs the probe with standard error on a pty, as when started from a terminal.
// Gives everything the terminal saw.
std::string run_on_terminal(const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env) {
  int master = -1;
  // forkpty makes the pty the child's standard input, output and error, so whatever it writes
  // there can be read from master.
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    std::string p = probe();
    // execv needs the program path first and a null pointer last. The pointers refer to p and
    // args, which stay alive until the call.
    argv.push_back(p.data());
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio flushing that the
    // child inherited from the test process.
    _exit(127);
  }
  std::string seen;
  char buf[4096];
  for (;;) {
    ssize_t n = read(master, buf, sizeof buf);
    // On Linux, reading the master fails with EIO once the child's side is closed, so a negative
    // result is the normal end of output here.
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
  }
  // Waiting comes after draining: a child blocked on a full pty buffer would never exit if the
  // wait came first.
  waitpid(pid, nullptr, 0);
  close(master);
  return seen;
}

size_t count(const std::string& hay, const std::string& needle) {
  size_t n = 0;
  for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(ProgramLog, LineFormatAndDailyFileName) {
  TempDir dir;
  auto r =
      run_process({probe(), "log", "hello world\n", "second\n"}, {{"TOVO_LOG_DIR", dir.path()}});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "") << "standard error is no terminal: no echo";
  auto lines = split_lines(read_file(log_file(dir.path())));
  ASSERT_EQ(lines.size(), 2u);
  // The whole line must match, including a numeric UTC offset such as +0100 before the text.
  const std::regex stamp(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4} hello world$)");
  EXPECT_TRUE(std::regex_match(lines[0], stamp)) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" second"));
}

TEST(ProgramLog, TimeFormatFromEnvironmentAndNoAddedNewline) {
  TempDir dir;
  auto r = run_process({probe(), "log", "abc", "def\n"},
                       {{"TOVO_LOG_DIR", dir.path()}, {"TOVO_TIME_FMT", "%H:%M:%S"}});
  ASSERT_EQ(r.status, 0);
  auto text = read_file(log_file(dir.path()));
  // Each message gets its own stamp even in the middle of a line, so the second stamp directly
  // follows "abc".
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d:\d\d:\d\d abc\d\d:\d\d:\d\d def\n)")))
      << text;
}

TEST(ProgramLog, AppendsToTheDaysFile) {
  TempDir dir;
  run_process({probe(), "log", "one\n"}, {{"TOVO_LOG_DIR", dir.path()}});
  // The second run is a new process that has to open the existing file for appending; truncating
  // it would leave one line.
  run_process({probe(), "log", "two\n"}, {{"TOVO_LOG_DIR", dir.path()}});
  auto lines = split_lines(read_file(log_file(dir.path())));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" one"));
  EXPECT_TRUE(lines[1].ends_with(" two"));
}

TEST(ProgramLog, FallsBackToHomeFolder) {
  TempDir home;
  auto r =
      run_process({probe(), "log", "at home\n"}, {{"TOVO_LOG_DIR", ""}, {"HOME", home.path()}});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(read_file(log_file(home.path())).find(" at home\n"), std::string::npos);
}

TEST(ProgramLog, UnwritableFolderWritesToStandardErrorOnce) {
  TempDir dir;
  // A plain file in place of the folder makes opening a path below it fail even for root, whom
  // permission bits would not stop.
  write_file(dir.file("not-a-folder"), "");
  const std::string bad = dir.file("not-a-folder");
  // Not a terminal: the line still reaches standard error.
  auto r = run_process({probe(), "log", "lost?\n"}, {{"TOVO_LOG_DIR", bad}});
  EXPECT_EQ(count(r.err, " lost?\n"), 1u) << r.err;
  // A terminal: still exactly once, never echoed a second time.
  auto seen = run_on_terminal({"log", "once only\n"}, {{"TOVO_LOG_DIR", bad}});
  // The needle has no newline because a terminal normally turns "\n" into "\r\n" on output.
  EXPECT_EQ(count(seen, " once only"), 1u) << seen;
}

TEST(ProgramLog, FileIsTheUsersAlone) {
  // The first line holds the command line, which may carry a device password.
  TempDir dir;
  ASSERT_EQ(run_process({probe(), "log", "new\n"}, {{"TOVO_LOG_DIR", dir.path()}}).status, 0);
  struct stat st {};
  ASSERT_EQ(stat(log_file(dir.path()).c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A file an earlier run left readable to others is closed to them too.
  TempDir old;
  write_file(log_file(old.path()), "earlier\n");
  // chmod sets the mode exactly, whereas the mode at creation depends on the umask.
  chmod(log_file(old.path()).c_str(), 0644);
  ASSERT_EQ(run_process({probe(), "log", "later\n"}, {{"TOVO_LOG_DIR", old.path()}}).status, 0);
  ASSERT_EQ(stat(log_file(old.path()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The earlier text must survive, so the mode has to be tightened without replacing or emptying
  // the file.
  EXPECT_EQ(read_file(log_file(old.path())).substr(0, 8), "earlier\n");
}

TEST(ProgramLog, AlertReachesStandardErrorExactlyOnce) {
  TempDir dir;
  // No terminal: the plain line on standard error, the stamped one in the file.
  auto r = run_process({probe(), "alert", "cannot go on\n"}, {{"TOVO_LOG_DIR", dir.path()}});
  // Comparing the full text also rules out a time stamp; the leading space in the next check is
  // the one that follows the stamp in the file.
  EXPECT_EQ(r.err, "cannot go on\n");
  EXPECT_EQ(count(read_file(log_file(dir.path())), " cannot go on\n"), 1u);
  // A terminal: the echoed line is the one.
  auto seen = run_on_terminal({"alert", "told once\n"}, {{"TOVO_LOG_DIR", dir.path()}});
  EXPECT_EQ(count(seen, "told once"), 1u) << seen;
  // No file: standard error is the log and gets the line once.
  write_file(dir.file("not-a-folder"), "");
  auto lost =
      run_process({probe(), "alert", "still once\n"}, {{"TOVO_LOG_DIR", dir.file("not-a-folder")}});
  // No leading space in the needle, so the line counts with or without a stamp.
  EXPECT_EQ(count(lost.err, "still once\n"), 1u) << lost.err;
}

TEST(ProgramLog, EchoesToATerminal) {
  TempDir dir;
  auto seen = run_on_terminal({"log", "echoed\n"}, {{"TOVO_LOG_DIR", dir.path()}});
  EXPECT_EQ(count(seen, " echoed"), 1u) << seen;
  EXPECT_EQ(count(read_file(log_file(dir.path())), " echoed\n"), 1u);
}

TEST(ProgramLog, ThreadsNeverTearLines) {
  TempDir dir;
  constexpr int threads = 8, lines = 2000;
  auto r = run_process({probe(), "threads", std::to_string(threads), std::to_string(lines)},
                       {{"TOVO_LOG_DIR", dir.path()}}, {}, 60);
  ASSERT_EQ(r.status, 0);
  auto all = split_lines(read_file(log_file(dir.path())));
  // 8 threads with 2000 lines each give 16000, plus the "start" line the probe logs before it
  // creates the threads.
  ASSERT_EQ(all.size(), 1u + threads * lines);
  // The anchors and the exact run of 200 x make a line that was cut or mixed with another fail.
  const std::regex shape(R"(^\S+ thread (\d+) line (\d+) x{200}$)");
  std::set<std::pair<int, int>> seen;
  // Index 0 is the "start" line, which does not have this shape.
  for (size_t i = 1; i < all.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(all[i], m, shape)) << "line " << i << ": " << all[i];
    seen.emplace(std::stoi(m[1]), std::stoi(m[2]));
  }
  // The set drops repeated pairs, so reaching 16000 shows that no line was written twice in place
  // of a lost one.
  EXPECT_EQ(seen.size(), static_cast<size_t>(threads * lines));
}
