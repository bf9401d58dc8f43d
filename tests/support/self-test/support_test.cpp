// SPDX-License-Identifier: GPL-3.0-or-later
// The test helpers themselves, where a fault would let other tests pass wrongly: the
// golden check, the main-loop pump, the output and log captures and the log tail.
#include "golden.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "output_capture.hpp"
#include "test_support.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

using namespace testsupport;

bool exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }

// The empty string is the hardest case: a helper that read a missing file as empty text would find
// the two equal and pass.
TEST(Golden, MissingFileFailsAndIsNotWritten) {
  const std::string name = "support/no-such-golden.txt";
  const auto r = matches_golden("", name);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("is missing"), std::string::npos) << r.message();
  // A helper that created the missing file would fail once and then pass on each later run, so the
  // check must leave the source folder untouched.
  EXPECT_FALSE(exists(golden_path(name)));
}

TEST(Golden, MismatchLeavesTheOutputInTheBuildFolder) {
  const std::string name = "support/two-lines.txt";
  const std::string actual = golden_actual_path(name);
  const auto r = matches_golden("one\nthree\n", name);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("line 2:"), std::string::npos) << r.message();
  EXPECT_NE(std::string(r.message()).find(actual), std::string::npos) << r.message();
  EXPECT_EQ(read_file(actual), "one\nthree\n");
  EXPECT_EQ(read_file(golden_path(name)), "one\ntwo\n");

  EXPECT_FALSE(matches_golden("one\ntwo", name));  // the last line end counts
  // The second mismatch replaces the "one\nthree\n" saved by the first, so the saved file shows
  // the latest run.
  EXPECT_EQ(read_file(actual), "one\ntwo");
  EXPECT_TRUE(matches_golden("one\ntwo\n", name));
  EXPECT_EQ(read_file(golden_path(name)), "one\ntwo\n");
}

TEST(MainLoop, PumpDispatchesUntilTheConditionAndKeepsItsDeadline) {
  int fired = 0;
  // The calls leave 1, 2 and 3 in the counter; the third returns FALSE, which removes the source,
  // so nothing writes to this local after the test ends.
  g_timeout_add(
      5, [](gpointer n) -> gboolean { return ++*static_cast<int*>(n) < 3; }, &fired);
  EXPECT_TRUE(pump_until([&] { return fired == 3; }, 5000));

  // A condition that another thread sets is seen without a source of the loop's own,
  // well before the deadline.
  std::atomic<bool> flag = false;
  std::thread setter([&] { flag = true; });
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(pump_until([&] { return flag.load(); }, 5000));
  // The bound lies below the 5 s timeout, so a pump that looked at its condition only at the
  // deadline would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(4));
  setter.join();

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(pump_until([] { return false; }, 50));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

  bool idle = false;
  // The comma expression sets the flag and then yields FALSE, so the idle source runs once and is
  // removed.
  g_idle_add([](gpointer b) -> gboolean { return *static_cast<bool*>(b) = true, FALSE; }, &idle);
  drain();
  EXPECT_TRUE(idle);
}

TEST(Capture, StandardErrorFromStdioAndStreams) {
  StderrCapture err;
  std::fprintf(stderr, "from stdio ");
  std::cerr << "from a stream\n";
  EXPECT_EQ(err.text(), "from stdio from a stream\n");
  // Given back: a second look finds the same text and nothing later.
  std::fprintf(stderr, "%s", "");
  EXPECT_EQ(err.text(), "from stdio from a stream\n");
}

TEST(Capture, OutputOfAChildStartedMeanwhile) {
  StdoutCapture out;
  const char* argv[] = {"echo", "from a child", nullptr};
  // With null output pointers the child inherits this process's standard output, so the capture
  // has to work on the descriptor and not just on the C++ stream.
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(out.text(), "from a child\n");
}

TEST(Capture, GLibMessagesWithTheirLevels) {
  LogCapture log;
  g_message("said %d", 1);
  g_warning("warned");
  EXPECT_EQ(log.text, "said 1\nwarned\n");
  ASSERT_EQ(log.count(), 2);
  // The mask strips flag bits, such as the fatal one, that GLib may add to the level.
  EXPECT_EQ(log.messages()[1].level & G_LOG_LEVEL_MASK, G_LOG_LEVEL_WARNING);
}

TEST(Capture, ProgramLogFromAPointAndOverMidnight) {
  const std::string folder = g_getenv("TOVO_LOG_DIR");
  write_file(folder + "/tovo_stderr_2000-01-01.txt", "2000-01-01T23:59:59+0000 the day before\n");
  write_file(LogTail::path(), "2000-01-02T00:00:00+0000 before\n");
  // The starting point is taken here, so the line "before" must already be in the file and the two
  // others must be added afterwards.
  const LogTail later;
  FILE* f = std::fopen(LogTail::path().c_str(), "a");
  ASSERT_NE(f, nullptr);
  std::fputs("2000-01-02T00:00:01+0000 after one\n2000-01-02T00:00:02+0000 after two\n", f);
  std::fclose(f);
  EXPECT_EQ(later.messages(), "after one\nafter two\n");
  EXPECT_EQ(later.lines_with("two"),
            std::vector<std::string>{"2000-01-02T00:00:02+0000 after two"});
  // The whole log joins both days' files, oldest first.
  EXPECT_EQ(LogTail::whole().messages(), "the day before\nbefore\nafter one\nafter two\n");
  EXPECT_TRUE(later.wait_for("one", 1000));
  // The word is in the log but ahead of the starting point, so the wait has to run out.
  EXPECT_FALSE(later.wait_for("before", 20));
}

}  // namespace
