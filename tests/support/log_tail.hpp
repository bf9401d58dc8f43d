// SPDX-License-Identifier: GPL-3.0-or-later
// LogTail: what the program log gained since the tail was made, for tests of code that
// reports through TOVOLog. Header-only: only test programs linked with tovo-common use it.
#pragma once

#include "base/tovo_log.hpp"
#include "test_support.hpp"

#include <string>

namespace testsupport {

class LogTail {
 public:
  // Opens the log when nothing has written to it yet.
  LogTail() {
    TOVOLog::fputs({});
    path_ = TOVOLog::path();
    start_ = path_.empty() ? 0 : read_file(path_).size();
  }
  // The lines written since, time stamps included.
  std::string text() const {
    return path_.empty() ? std::string() : read_file(path_).substr(start_);
  }
  // The lines written since without their time stamps (the text up to the first blank).
  std::string messages() const {
    std::string out;
    for (const auto& line : split_lines(text())) {
      const size_t blank = line.find(' ');
      out += (blank == std::string::npos ? line : line.substr(blank + 1)) + "\n";
    }
    return out;
  }

 private:
  std::string path_;
  size_t start_ = 0;
};

}  // namespace testsupport
