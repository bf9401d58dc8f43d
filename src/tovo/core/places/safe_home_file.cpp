// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/places/safe_home_file.hpp"

#include "base/text.hpp"
#include "base/text_file.hpp"
#include "mission/mission_files.hpp"

#include <glib.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view kPrefix = "safehome ";

std::optional<safe_home_file::Entry> parse_line(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.starts_with(kPrefix)) return std::nullopt;
  const auto fields = text::split(line, ' ');
  if (fields.size() != 5) return std::nullopt;
  const auto index = text::parse_number<unsigned>(fields[1]);
  const auto lat = text::parse_number<double>(fields[3]);
  const auto lon = text::parse_number<double>(fields[4]);
  if (!index || *index >= kSafeHomesMax || !lat || !lon) return std::nullopt;
  SafeHome h{fields[2] == "1", *lat / 1e7, *lon / 1e7};
  if (!(std::fabs(h.lat) <= 90.0) || !(std::fabs(h.lon) <= 180.0)) return std::nullopt;
  return safe_home_file::Entry{*index, h};
}

bool read_text(const std::string& path, std::string& text, std::string* error) {
  std::string reason;
  if (text_file::read_regular(path, text, &reason)) return true;
  if (error) *error = path + ": " + reason;
  return false;
}

}  // namespace

namespace safe_home_file {

std::vector<Entry> parse(std::string_view text) {
  std::vector<Entry> entries;
  for (const std::string_view line : text::lines(text))
    if (auto e = parse_line(line)) entries.push_back(*e);
  return entries;
}

std::optional<std::vector<Entry>> read(const std::string& path, std::string* error) {
  std::string text;
  if (!read_text(path, text, error)) return std::nullopt;
  return parse(text);
}

std::string format_lines(const Homes& homes) {
  std::string out;
  char buf[80];
  for (size_t i = 0; i < homes.size(); ++i) {
    const auto& h = homes[i];
    std::snprintf(buf, sizeof buf, "safehome %zu %d %d %d\n", i, h.enabled ? 1 : 0,
                  SafeHome::to_e7(h.lat), SafeHome::to_e7(h.lon));
    out += buf;
  }
  return out;
}

std::string merge(const std::optional<std::string>& existing, const Homes& homes) {
  const std::string lines = format_lines(homes);
  if (!existing) return "# safehome\n" + lines;
  std::string out;
  bool placed = false;
  for (const std::string_view line : text::lines(*existing)) {
    if (line.starts_with(kPrefix)) {
      if (!placed) out += lines;
      placed = true;
      continue;
    }
    out.append(line);
    out += '\n';
  }
  if (!placed) out += lines;
  return out;
}

bool save(const std::string& path, const Homes& homes, std::string* error) {
  std::optional<std::string> existing;
  if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    // Its other lines must survive the save: refuse rather than write over what could
    // not be read.
    std::string text;
    if (!read_text(path, text, error)) return false;
    existing = std::move(text);
  }
  return mission_files::write_atomically(path, merge(existing, homes), error);
}

}  // namespace safe_home_file
