// SPDX-License-Identifier: GPL-3.0-or-later
// LogTail: the program log as the code under test writes it, from the moment the tail
// was made (or from the log's start), for tests of code that reports through TovoLog.
//
// It reads "tovo_stderr_<date>.txt" in TOVO_LOG_DIR, which the test runner gives every
// test program, by the file name rather than through TovoLog, so it also reads what the
// programs a test starts write there and serves test programs without tovo-common. A log
// carried over midnight into the next day's file reads as one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

class LogTail {
 public:
  // What the log gains from now on.
  LogTail();
  // The whole log, from its first line.
  static LogTail whole();

  // The file the log is written to today.
  static std::string path();

  // The lines written since, time stamps included.
  std::string text() const;
  // The lines written since without their time stamps (the text up to the first blank).
  std::string messages() const;
  // The lines of text() that hold `part`.
  std::vector<std::string> lines_with(const std::string& part) const;
  // Turns the main loop until text() holds `needle` or `timeout_ms` passed.
  bool wait_for(const std::string& needle, int timeout_ms = 10000) const;

 private:
  explicit LogTail(std::size_t start) : start_(start) {}
  std::size_t start_ = 0;
};

}  // namespace testsupport
