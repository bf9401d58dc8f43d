// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/window_setup.hpp"

#include <cstdio>

#include "base/input_parser.hpp"
#include "base/text.hpp"

namespace window_setup {

namespace {

// The first split of `value` that gives exactly (or, with at_least, at least) `n` parts,
// trying the separators in order.
std::optional<std::vector<std::string_view>> split_first(std::string_view value,
                                                         std::initializer_list<char> seps,
                                                         std::size_t n, bool at_least) {
  // For "51.5 -1.2" and two parts, the comma gives one part and fails, then the blank gives two.
  // The parts are views into `value`, so they must not outlive it.
  for (char sep : seps) {
    auto parts = text::split(value, sep);
    if (parts.size() == n || (at_least && parts.size() > n)) return parts;
  }
  return std::nullopt;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

}  // namespace

GlibCheck glib_check(unsigned major, unsigned minor, unsigned micro) {
  char buf[96];
  // GLib 2.72 gives no fallback and 2.73 does; the micro version appears in the fallback line
  // alone.
  if (major > 1 && minor > 72) {
    std::snprintf(buf, sizeof buf, "GLib2 %u.%u.%u (dock fallback)\n", major, minor, micro);
    return {buf, true};
  }
  std::snprintf(buf, sizeof buf, "GLib2 %u.%u\n", major, minor);
  return {buf, false};
}

bool decoder_usable(std::string_view help) {
  return help.find("--datetime") != std::string_view::npos;
}

// The first line that starts with "trailcast" settles the answer and later ones are not looked at.
// If that line has other than three words, the version stays -1 and counts as too old.
TrailcastCheck trailcast_check(std::string_view help) {
  for (std::string_view line : text::lines(help)) {
    if (!line.starts_with("trailcast")) continue;
    const std::string l(line);
    auto words = text::split(line, ' ');
    int version = -1;
    // "trailcast version 1.0.0": the version is the last of the three words.
    if (words.size() == 3) {
      auto parts = text::split(words[2], '.');
      const int a = text::leading_int<int>(parts[0]);
      const int b = parts.size() > 1 ? text::leading_int<int>(parts[1]) : 0;
      const int c = parts.size() > 2 ? text::leading_int<int>(parts[2]) : 0;
      // Each part is one decimal digit place: 1.0.1 gives (1 * 10 + 0) * 10 + 1 = 101, which
      // passes the test below, while 1.0.0 gives 100 and does not.
      version = parts.size() == 1 ? a : parts.size() == 2 ? a * 10 + b : (a * 10 + b) * 10 + c;
    }
    if (version > 100) return {version, true, "Using " + l + "\n"};
    return {version, false, "\"" + l + "\" may be too old, upgrade recommended\n"};
  }
  return {-1, false, "\"trailcast\" may be too old, upgrade recommended\n"};
}

std::optional<std::pair<int, double>> parse_rings(std::string_view rings) {
  auto parts = text::split(rings, ',');
  if (parts.size() != 2) return std::nullopt;
  return std::pair{text::leading_int<int>(parts[0]), text::leading_double(parts[1])};
}

std::optional<FakeOffsets> parse_pos_offset(std::string_view value) {
  // Exactly two parts are needed: "1,2,3" gives three at the comma and one at the blank, so the
  // result is nothing.
  auto parts = split_first(value, {',', ' '}, 2, false);
  if (!parts) return std::nullopt;
  return FakeOffsets{input_parser::get_latitude((*parts)[0]),
                     input_parser::get_longitude((*parts)[1]), true};
}

std::optional<Centre> parse_centre(std::string_view centre) {
  // Extra parts are accepted here, unlike in parse_pos_offset. "54.1,-4.5,12" gives zoom 12; with
  // four parts the position is still used but the zoom stays unset.
  auto parts = split_first(centre, {',', ' '}, 2, true);
  if (!parts) return std::nullopt;
  Centre c{input_parser::get_latitude((*parts)[0]), input_parser::get_longitude((*parts)[1]),
           std::nullopt};
  if (parts->size() == 3) c.zoom = text::leading_int<int>((*parts)[2]);
  return c;
}

std::vector<double> parse_vlevels(std::string_view vlevels, std::size_t max_levels) {
  std::vector<double> levels;
  if (vlevels.empty()) return levels;
  for (std::string_view v : text::split(vlevels, ';')) {
    // Tested before adding, so a limit of 0 gives an empty list and further values are dropped.
    if (levels.size() == max_levels) break;
    levels.push_back(text::leading_double(v));
  }
  return levels;
}

std::pair<int, int> dont_maximise_size(int monitor_width, int monitor_height) {
  // Multiplies before dividing, since 80 / 100 is 0 in integers: 1920 by 1080 becomes 1536 by 864.
  return {monitor_width * 80 / 100, monitor_height * 80 / 100};
}

std::optional<std::pair<int, int>> parse_mag_sanity(std::string_view value) {
  auto parts = text::split(value, ',');
  if (parts.size() != 2) return std::nullopt;
  return std::pair{text::leading_int<int>(parts[0]), text::leading_int<int>(parts[1])};
}

std::optional<SafeHomeLoad> parse_load_safehome(std::string_view value) {
  if (value.empty()) return std::nullopt;
  auto parts = text::split(value, ',');
  // "homes.txt,Y" sets display. Any other second part, or a third one, leaves it false, and the
  // file is still taken from the first part.
  const bool display = parts.size() == 2 && (parts[1] == "Y" || parts[1] == "y");
  return SafeHomeLoad{std::string(parts[0]), display};
}

uint8_t max_wps(uint32_t setting, bool* held) {
  // Written in both cases, so the caller need not set it first: 255 gives false, 300 gives true
  // and a result of 255.
  if (held) *held = setting > 255;
  return static_cast<uint8_t>(setting > 255 ? 255 : setting);
}

std::string otx_label(std::string_view label, bool mavlogdump) {
  // The blank in " OTX" is part of the match and is put back by the replacement: "Replay OTX log"
  // becomes "Replay OpenTX / BulletGCSS log".
  return replace_all(std::string(label), " OTX",
                     mavlogdump ? " OpenTX / BulletGCSS / AP" : " OpenTX / BulletGCSS");
}

MapChoice choose_map_source(const std::vector<std::pair<std::string, std::string>>& sources,
                            const std::optional<std::string>& default_map) {
  MapChoice choice;
  bool matched = false;
  for (const auto& [id, name] : sources) {
    if (name.find("OpenWeatherMap") != std::string::npos) continue;
    MapRow row{id, replace_all(name, "OpenStreetMap", "OSM")};
    // Compares the name after shortening, so a default map has to be written with "OSM" to match
    // such a row. The first match is kept.
    if (!matched && default_map && row.name == *default_map) {
      matched = true;
      // The row is not added yet, so the current size is the index it will get. Skipped overlays
      // are not counted, which keeps the index in step with the rows shown.
      choice.active = choice.rows.size();
      choice.id = id;
    }
    choice.rows.push_back(std::move(row));
  }
  // Also taken when no default map is set. With no sources at all the identifier stays empty.
  if (!matched) {
    choice.fallback = true;
    choice.active = 0;
    if (!sources.empty()) choice.id = sources.front().first;
  }
  return choice;
}

}  // namespace window_setup
