// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/model_map.hpp"

#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// Turns the lines of a text file into name and type pairs kept in file order. load feeds each line
// to add_line, which drops those without a pair, and a lookup scans from the front, so the first
// of duplicate names wins.
constexpr std::string_view SEPARATORS = "\t|;:,";

// A decimal integer after optional blanks and a sign; text after the digits is ignored,
// no digits give 0 and values beyond 32 bits are held at the limit.
int32_t leading_int(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && g_ascii_isspace(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int64_t v = 0;
  constexpr int64_t cap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  // The cap, 2147483648, is one past the int32 maximum: long digit runs cannot overflow v,
  // -2147483648 stays reachable, and the clamp below brings a positive 2147483648 down to
  // 2147483647.
  for (; i < s.size() && g_ascii_isdigit(s[i]); ++i) v = std::min(cap, v * 10 + (s[i] - '0'));
  if (neg) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

struct FileCloser {
  void operator()(FILE* f) const noexcept {
    if (f) std::fclose(f);
  }
};

}  // namespace

void ModelMap::init() {
  const auto path = TovoUtils::find_conf_file("modelmap.txt");
  std::string error;
  if (path && !load(*path, &error)) TovoLog::message("%s\n", error.c_str());
}

bool ModelMap::load(const std::string& path, std::string* error) {
  std::unique_ptr<FILE, FileCloser> f{std::fopen(path.c_str(), "r")};
  if (!f) {
    const int err = errno;
    if (error) *error = "Failed to open file “" + path + "”: " + g_strerror(err);
    return false;
  }
  char* buf = nullptr;
  size_t cap = 0;
  ssize_t n;
  errno = 0;
  while ((n = getline(&buf, &cap, f.get())) >= 0) {
    std::string_view line(buf, static_cast<size_t>(n));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    add_line(line);
    // add_line may change errno, so it is cleared before the next getline.
    errno = 0;
  }
  const int err = errno;
  // getline returns -1 both at the end of the file and on failure; ferror tells a read error from
  // a normal end.
  const bool failed = std::ferror(f.get()) != 0;
  // getline allocates buf with malloc, even when it fails, so it is freed on both paths, after
  // errno is saved.
  std::free(buf);
  if (failed) {
    const char* why = g_strerror(err ? err : EIO);
    if (error) *error = "Error reading file “" + path + "”: " + why;
    return false;
  }
  return true;
}

void ModelMap::add_line(std::string_view line) {
  if (line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) return;
  if (line.front() == '#' || line.front() == ';') return;
  const size_t sep = line.find_first_of(SEPARATORS);
  if (sep == std::string_view::npos) return;
  std::string_view second = line.substr(sep + 1);
  // Without a second separator the count is npos and the rest of the line is kept; "Quad|3|x"
  // gives the name "Quad" and type 3.
  second = second.substr(0, second.find_first_of(SEPARATORS));
  entries_.push_back(Entry{std::string(line.substr(0, sep)), leading_int(second)});
}

int32_t ModelMap::get_model_type(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return e.type;
  return 0;
}
