// SPDX-License-Identifier: GPL-3.0-or-later
#include "stop.hpp"

#include <cstdio>
#include <ctime>

namespace pe {

// Formats and prints the message of a Stop; report passes dated ones through fatal_line and hands
// back the status for the caller to exit with.
std::string fatal_line(const std::string& message) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &tm);
  std::string line = std::string(stamp) + " " + message;
  if (line.empty() || line.back() != '\n') line += '\n';
  return line;
}

int report(const Stop& stop) {
  std::string text = stop.dated ? fatal_line(stop.message) : stop.message;
  // Undated messages skip fatal_line, so their newline is added here.
  if (text.empty() || text.back() != '\n') text += '\n';
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  return stop.status;
}

}  // namespace pe
