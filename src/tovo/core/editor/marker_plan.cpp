// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/marker_plan.hpp"

#include <algorithm>
#include <cstdlib>

namespace marker_plan {

namespace {

int idx_number(const WpRow& row) { return row.idx.empty() ? 0 : std::atoi(row.idx.c_str()); }

}  // namespace

Glyph text_for(MSPAction kind, std::string_view number, bool rth_next, bool jump_forward,
               bool fly_by_home, bool rth_lands) {
  const char* g = "??";
  Rgba c{224, 224, 224, 0};
  switch (kind) {
    case MSPAction::WAYPOINT:
      if (rth_next) {
        g = rth_lands ? "▼WP" : "⏏WP";
        c = {0, 170, 255, 0};
      } else {
        g = "WP";
        c = {0, 255, 255, 0};
      }
      break;
    case MSPAction::POSHOLD_UNLIM:
      g = "∞";
      c = {76, 254, 0, 0};
      break;
    case MSPAction::POSHOLD_TIME:
      g = "◷";
      c = {152, 70, 234, 0};
      break;
    case MSPAction::RTH:
      g = rth_lands ? "▼" : "⏏";
      c = {255, 0, 0, 0};
      break;
    case MSPAction::SET_POI:
    case MSPAction::SET_HEAD:
      g = "⌘";
      c = {255, 251, 43, 0};
      break;
    case MSPAction::JUMP:
      g = jump_forward ? "⟳" : "⟲";
      c = {237, 81, 215, 0};
      break;
    case MSPAction::LAND:
      g = "♜";
      c = {255, 154, 240, 0};
      break;
    default: break;
  }
  c.a = fly_by_home ? 64 : 200;
  std::string text(g);
  text += ' ';
  text += number;
  return {std::move(text), c};
}

Marker single(const std::vector<WpRow>& rows, size_t index, bool no_path, bool rth_lands) {
  const WpRow& row = rows[index];
  Marker m;
  m.row = index;
  m.no = idx_number(row);
  m.kind = row.action;
  if (row.is(MSPAction::WAYPOINT) && static_cast<int>(row.int2) > 0)
    m.kind = MSPAction::POSHOLD_TIME;
  const bool belongs = row.is(MSPAction::WAYPOINT) || !row.is(MSPAction::SET_POI);
  const bool rth_next = index + 1 < rows.size() && rows[index + 1].is(MSPAction::RTH);
  bool jump_forward = false;
  if (row.is(MSPAction::WAYPOINT) || row.is(MSPAction::POSHOLD_TIME)) {
    for (size_t i = index + 1; i < rows.size(); ++i) {
      if (rows[i].is(MSPAction::SET_HEAD)) continue;
      if (rows[i].is(MSPAction::JUMP)) {
        jump_forward = static_cast<int>(rows[i].int1) > m.no;
        if (m.kind == MSPAction::WAYPOINT) m.kind = MSPAction::JUMP;
      }
      break;
    }
  }
  m.fly_by_home = row.flag == MissionItem::FLAG_HOME;
  m.glyph = text_for(m.kind, row.idx, rth_next, jump_forward, m.fly_by_home, rth_lands);
  m.draggable = !m.fly_by_home;
  m.on_path = belongs && !no_path;
  return m;
}

std::vector<JumpLine> jump_lines(const std::vector<WpRow>& rows, const std::vector<int>& numbers) {
  auto have = [&](int n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); };
  std::vector<JumpLine> out;
  for (size_t j = 0; j < rows.size(); ++j) {
    if (!rows[j].is(MSPAction::JUMP)) continue;
    const int t = static_cast<int>(rows[j].int1);
    int o = -1;
    for (size_t i = j + 1; i-- > 0;) {
      const MSPAction a = rows[i].action;
      if (a == MSPAction::JUMP || a == MSPAction::SET_HEAD || a == MSPAction::RTH) continue;
      o = wp_rows::number_of(rows, i);
      break;
    }
    if (o > 0 && have(o) && have(t)) out.push_back({o, t, t < o});
  }
  return out;
}

Plan plan(const std::vector<WpRow>& rows, bool rth_lands) {
  Plan p;
  bool off_path = false;
  std::optional<size_t> last_path_node;
  for (size_t i = 0; i < rows.size(); ++i) {
    switch (rows[i].action) {
      case MSPAction::JUMP:
      case MSPAction::SET_HEAD: break;
      case MSPAction::POSHOLD_UNLIM:
      case MSPAction::LAND:
        p.markers.push_back(single(rows, i, off_path, rth_lands));
        if (p.markers.back().on_path) last_path_node = p.markers.size() - 1;
        off_path = true;
        break;
      case MSPAction::RTH:
        if (last_path_node) p.rth_node = last_path_node;
        if (!p.markers.empty()) p.markers.back().moves_rth = true;
        off_path = true;
        break;
      default:
        p.markers.push_back(single(rows, i, off_path, rth_lands));
        if (p.markers.back().on_path) last_path_node = p.markers.size() - 1;
        break;
    }
  }
  std::vector<int> numbers;
  for (const auto& m : p.markers) numbers.push_back(m.no);
  p.jumps = jump_lines(rows, numbers);
  return p;
}

Rgba temp_colour(int action) {
  switch (static_cast<MSPAction>(action)) {
    case MSPAction::WAYPOINT: return {0, 255, 255, 255};
    case MSPAction::POSHOLD_UNLIM: return {76, 254, 0, 255};
    case MSPAction::POSHOLD_TIME: return {152, 70, 234, 255};
    case MSPAction::RTH: return {0, 170, 255, 255};
    case MSPAction::SET_POI:
    case MSPAction::SET_HEAD: return {255, 251, 43, 255};
    case MSPAction::JUMP: return {237, 81, 215, 255};
    case MSPAction::LAND: return {255, 154, 240, 255};
    default: return {224, 224, 224, 255};
  }
}

std::vector<TempPoint> temp_points(const Mission& ms, std::optional<geo::Position> mission_home) {
  std::vector<TempPoint> out;
  if (mission_home) out.push_back({*mission_home, kMissionHomeColour});
  for (const auto& it : ms.ways()) {
    const Rgba c = temp_colour(it.action);
    const bool modifier =
        it.is(MSPAction::RTH) || it.is(MSPAction::JUMP) || it.is(MSPAction::SET_HEAD);
    if (it.no < 1 || !modifier)
      out.push_back({{it.lat, it.lon}, c});
    else if (!out.empty())
      out.back().colour = c;
  }
  return out;
}

double leg_nm(geo::Position a, geo::Position b) {
  return geo::csedist(a.lat, a.lon, b.lat, b.lon).distance;
}

}  // namespace marker_plan
