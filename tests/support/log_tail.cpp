// SPDX-License-Identifier: GPL-3.0-or-later
#include "log_tail.hpp"

#include "main_loop.hpp"
#include "test_support.hpp"

#include <glib.h>

#include <algorithm>
#include <ctime>

namespace testsupport {

namespace {

// Reads the program log as one text, joining the daily files of the log folder in date order. A
// LogTail stores only a byte offset into that text, and text() rereads the files and returns what
// lies beyond it. messages(), lines_with() and wait_for() all work on text(), so they see lines
// added after the tail was made. Without TOVO_LOG_DIR the folder is the home directory.
std::string log_dir() {
  if (const char* d = g_getenv("TOVO_LOG_DIR")) return d;
  return g_get_home_dir();
}

// Every day's log of the folder, oldest first (the dates in the names sort so).
std::vector<std::string> log_files() {
  std::vector<std::string> files;
  GDir* dir = g_dir_open(log_dir().c_str(), 0, nullptr);
  // A folder that cannot be opened counts as an empty log.
  if (!dir) return files;
  while (const char* name = g_dir_read_name(dir)) {
    const std::string n(name);
    if (n.rfind("tovo_stderr_", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".txt")
      files.push_back(log_dir() + "/" + n);
  }
  g_dir_close(dir);
  // Directory order is unspecified, and the offsets need older files to come first.
  std::sort(files.begin(), files.end());
  return files;
}

std::string whole_log() {
  std::string text;
  for (const auto& f : log_files()) text += read_file(f);
  return text;
}

}  // namespace

LogTail::LogTail() : start_(whole_log().size()) {}

LogTail LogTail::whole() { return LogTail(0); }

std::string LogTail::path() {
  char day[64];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // "%F" gives year-month-day in local time, such as 2024-05-01.
  std::strftime(day, sizeof day, "%F", &tm);
  return log_dir() + "/tovo_stderr_" + day + ".txt";
}

std::string LogTail::text() const {
  const std::string all = whole_log();
  // substr() throws for a start past the end, so a log that has shrunk gives an empty string
  // instead.
  return start_ < all.size() ? all.substr(start_) : std::string();
}

std::string LogTail::messages() const {
  std::string out;
  for (const auto& line : split_lines(text())) {
    const size_t blank = line.find(' ');
    // "12:00:01 ready" becomes "ready"; a line without a blank is kept whole.
    out += (blank == std::string::npos ? line : line.substr(blank + 1)) + "\n";
  }
  return out;
}

std::vector<std::string> LogTail::lines_with(const std::string& part) const {
  std::vector<std::string> out;
  for (const auto& line : split_lines(text()))
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

bool LogTail::wait_for(const std::string& needle, int timeout_ms) const {
  // The files are read again at each check.
  return pump_until([&] { return text().find(needle) != std::string::npos; }, timeout_ms);
}

}  // namespace testsupport
