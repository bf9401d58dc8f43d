// SPDX-License-Identifier: GPL-3.0-or-later
#include "mission/mission_files.hpp"

#include "base/gobj.hpp"

#include <glib.h>

#include <ctime>

namespace mission_files {

std::string save_date() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%FT%T%z", &tm);
  return std::string(buf, n);
}

bool write_atomically(const std::string& path, std::string_view text, std::string* error) {
  gobj::Error err;
  // g_file_set_contents writes a temporary file beside the target and renames it.
  if (g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()), err.out()))
    return true;
  if (error) *error = err ? err.message() : "could not write " + path;
  return false;
}

}  // namespace mission_files
