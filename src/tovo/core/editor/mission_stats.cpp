// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/mission_stats.hpp"

#include <cstdarg>
#include <cstdio>

#include "base/units.hpp"

namespace mission_stats {

namespace {

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

}  // namespace

std::string show_time(int secs) { return format("%02d:%02d", secs / 60, secs % 60); }

std::string leg_text(int next, double course, double leg, double total, double time) {
  const std::string u = units::distance_units();
  if (next < 0) return format("Dist %.1f%s", units::distance(total), u.c_str());
  return format("Dist %.1f%s\nto WP %d => %.1f%s, %.0f° %.0fs", units::distance(total - leg),
                u.c_str(), next + 1, units::distance(leg), u.c_str(), course, time);
}

DryRun dry_run(const std::vector<WpRow>& rows, double leg_speed, double extra_nm) {
  DryRun r;
  const std::vector<MissionItem> items = wp_rows::to_items(rows);
  if (items.size() < 2) {
    r.dist = extra_nm * geo::METRES_PER_NM;
    return r;
  }
  // The row of each mission item: the rows without an action are not in the mission.
  std::vector<size_t> row_of;
  row_of.reserve(items.size());
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].action != MSPAction::UNASSIGNED) row_of.push_back(i);

  r.measured = true;
  r.previewer = std::make_shared<MissionPreviewer>();
  r.previewer->is_mr = true;
  Mission m;
  m.set_ways(items);
  const auto legs = r.previewer->check_mission(m, HomePos{});

  double legs_time = 0.0;
  double speed = 0.0;
  int loiter = 0;
  for (const auto& leg : legs) {
    const MissionItem& to = items[static_cast<size_t>(leg.to)];
    const auto act = static_cast<MSPAction>(to.action);
    if ((act == MSPAction::WAYPOINT || act == MSPAction::LAND) && to.param1 > 0) {
      speed = to.param1 / 100.0;
    } else if (act == MSPAction::POSHOLD_TIME) {
      loiter += to.param1;
      if (to.param2 > 0) speed = to.param2 / 100.0;
    } else {
      speed = leg_speed;
    }
    if (speed == 0) speed = leg_speed;
    // A leg speed still not above 0 (default-nav-speed 0) gives the leg no time.
    const double t = speed > 0 ? leg.legd / speed : 0.0;
    legs_time += t;
    r.tips.emplace_back(row_of[static_cast<size_t>(leg.from)],
                        leg_text(leg.to, leg.course, leg.legd, leg.dist, t));
  }
  const double total = (legs.empty() ? 0.0 : legs.back().dist) + extra_nm * geo::METRES_PER_NM;
  const size_t end_row = legs.empty() ? 0 : row_of[static_cast<size_t>(legs.back().to)];
  r.tips.emplace_back(end_row, leg_text(-1, 0, 0, total, 0));

  if (r.previewer->get_indet()) {
    r.ok = false;
    return r;
  }
  r.dist = total;
  r.loiter = loiter;
  r.time = static_cast<int>(3 * legs.size() + static_cast<size_t>(legs_time));
  return r;
}

std::string label(bool empty, const DryRun& run) {
  if (empty) return "Empty mission";
  if (!run.ok) return "Indeterminate path";
  std::string s = format("Path: %.0f%s, fly: %s", units::distance(run.dist),
                         units::distance_units().c_str(), show_time(run.time).c_str());
  if (run.loiter > 0) s += ", loiter: " + show_time(run.loiter);
  return s;
}

std::optional<std::string> marker_tip(const std::vector<WpRow>& rows, int wp_no,
                                      std::optional<int> elevation,
                                      std::optional<geo::Position> home) {
  const auto at = wp_rows::row_for_number(rows, wp_no);
  if (!at) return std::nullopt;
  const WpRow& row = rows[*at];
  std::string s = "WP " + row.idx;
  if (!row.is(MSPAction::SET_POI)) {
    s += format(": Alt %im ", row.alt);
    if (elevation && *elevation != -99999) s += format(" (amsl %im) ", *elevation);
  }
  if (row.tip) s += *row.tip;
  if (row.is(MSPAction::SET_POI)) return s + ": Point of interest";
  if (home) {
    const auto cd = geo::csedist(home->lat, home->lon, row.lat, row.lon);
    s += format("\nRange %.1fm, bearing %.0f°", cd.distance * geo::METRES_PER_NM, cd.course);
  }
  const size_t j = *at + 1;
  if (j < rows.size() && rows[j].is(MSPAction::JUMP)) {
    s += format("\nJUMP to WP %d repeat x%d", static_cast<int>(rows[j].int1),
                static_cast<int>(rows[j].int2));
    if (j + 1 < rows.size()) {
      const WpRow& then = rows[j + 1];
      if (then.is(MSPAction::WAYPOINT) || then.is(MSPAction::POSHOLD_UNLIM) ||
          then.is(MSPAction::POSHOLD_TIME) || then.is(MSPAction::LAND)) {
        const auto cd = geo::csedist(row.lat, row.lon, then.lat, then.lon);
        s += format("\nthen to WP %s => %.1f%s, %.0f°", then.idx.c_str(),
                    units::distance(cd.distance * geo::METRES_PER_NM),
                    units::distance_units().c_str(), cd.course);
      } else if (then.is(MSPAction::RTH)) {
        s += "\nthen Return home";
      }
    }
  }
  return s;
}

}  // namespace mission_stats
