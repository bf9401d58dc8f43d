// SPDX-License-Identifier: GPL-3.0-or-later
// What the code under test writes to its standard error (or output); GLib's messages are
// caught by LogCapture (log_capture.hpp), the program log is read by LogTail
// (log_tail.hpp).
//
// OutputCapture sends a descriptor to a file of its own while it lives; text() ends the
// capture and gives what was written. It catches everything written to the descriptor,
// C++ streams and child processes started meanwhile included.
#pragma once

#include <unistd.h>

#include <string>

#include "test_support.hpp"

namespace testsupport {

class OutputCapture {
 public:
  explicit OutputCapture(int fd);
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  // Gives the descriptor back (once) and returns everything written to it meanwhile.
  std::string text();

 private:
  void restore();
  int fd_;
  TempDir dir_;
  std::string file_;
  int saved_ = -1;
};

struct StderrCapture : OutputCapture {
  StderrCapture() : OutputCapture(STDERR_FILENO) {}
};

struct StdoutCapture : OutputCapture {
  StdoutCapture() : OutputCapture(STDOUT_FILENO) {}
};

}  // namespace testsupport
