// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/mission_home.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "base/tovo_utils.hpp"

void MissionHomeState::set(double lat, double lon) {
  has_loc_ = true;
  xlat_ = lat;
  xlon_ = lon;
}

void MissionHomeState::drag_to(double lat, double lon) {
  xlat_ = lat;
  xlon_ = lon;
}

bool MissionHomeState::show(bool shown) {
  if (shown == visible_) return false;
  visible_ = shown;
  return true;
}

void MissionHomeState::reset() {
  if (visible_) return;
  has_loc_ = false;
  xlat_ = 0.0;
  xlon_ = 0.0;
}

namespace elev_plot {

Defaults parse_defaults(std::string_view text) {
  Defaults d;
  for (std::string_view raw : text::lines(text)) {
    const std::string_view line = text::strip(raw);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const auto parts = text::split(line, '=');
    if (parts.size() != 2) continue;
    const std::string_view key = text::strip(parts[0]);
    std::string value(text::strip(parts[1]));
    if (key == "home") {
      d.home = std::move(value);
    } else if (key == "margin") {
      d.margin = std::move(value);
    } else if (key == "rth-alt") {
      d.rth_alt = std::move(value);
    }
  }
  return d;
}

Defaults read_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    TovoLog::message("elev-plot %s: %s\n", path.c_str(), std::strerror(errno));
    return {};
  }
  std::ostringstream body;
  body << in.rdbuf();
  if (in.bad()) TovoLog::message("elev-plot %s: %s\n", path.c_str(), std::strerror(errno));
  return parse_defaults(body.str());
}

Defaults read_defaults() {
  const auto path = TovoUtils::find_conf_file("elev-plot");
  if (!path) return {};
  return read_file(*path);
}

namespace {

std::optional<double> coordinate(std::string_view part) {
  // A home is written with a point; a comma only ever separates the two parts ("54.1, -4.5"
  // splits at the blank, leaving the comma on the latitude).
  std::string_view p = text::strip(part);
  if (!p.empty() && p.back() == ',') p.remove_suffix(1);
  return text::parse_number<double>(p);
}

std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> out;
  for (auto p : text::split_any(text, " \t"))
    if (!p.empty()) out.push_back(p);
  return out;
}

}  // namespace

std::optional<geo::Position> parse_home(std::string_view text) {
  const std::string_view t = text::strip(text);
  auto parts = fields(t);
  if (parts.size() != 2) parts = text::split(t, ',');
  if (parts.size() != 2) return std::nullopt;
  const auto lat = coordinate(parts[0]);
  const auto lon = coordinate(parts[1]);
  if (!lat || !lon) return std::nullopt;
  return geo::Position{*lat, *lon};
}

std::optional<std::string> env_home() {
  const char* v = std::getenv("TOVO_HOME");
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

int to_int(const std::optional<std::string>& text) {
  if (!text) return 0;
  return text::leading_number<int>(text::strip(*text)).value_or(0);
}

}  // namespace elev_plot
