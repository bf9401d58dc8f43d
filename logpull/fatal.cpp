// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace logpull::fatal {

// Formats a local timestamp plus a message, and prints that line before ending the process with
// status 1.
std::string line(const std::string& message) {
  std::time_t t = std::time(nullptr);
  struct tm tm;
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &tm);
  return buf + message + "\n";
}

void die(const std::string& message) {
  // Progress text still buffered comes out ahead of the error line.
  std::fflush(stdout);
  std::fputs(line(message).c_str(), stderr);
  std::exit(1);
}

}  // namespace logpull::fatal
