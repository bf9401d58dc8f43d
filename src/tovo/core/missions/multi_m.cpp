// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/multi_m.hpp"

#include <cmath>
#include <limits>

namespace {

// The controller's parameters are 16 bits, read signed or unsigned by action.
bool fits16(int32_t v) { return v >= -32768 && v <= 65535; }

// Points with these actions are kept out of a mission's bounding box and highest altitude, since
// their coordinates are not a place to fly to and a 0,0 would stretch the box.
bool no_position(int32_t action) {
  return action == static_cast<int32_t>(MSPAction::RTH) ||
         action == static_cast<int32_t>(MSPAction::JUMP) ||
         action == static_cast<int32_t>(MSPAction::SET_HEAD);
}

}  // namespace

namespace multi_m {

int32_t to_e7(double degrees) {
  // NaN fails both range comparisons below, and converting it to an integer is undefined.
  if (std::isnan(degrees)) return 0;
  double v = degrees * 1e7;
  v += std::copysign(1e-6, v);
  v = std::trunc(v);
  // The limits are checked while the value is still a double, because an out-of-range conversion
  // is undefined: 300 degrees would be 3000000000 and becomes 2147483647.
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

std::optional<std::vector<MSP_WP>> missonx_to_wps(std::span<const Mission> missions, int index,
                                                  std::string* error) {
  std::vector<MSP_WP> wps;
  unsigned number = 1;
  for (size_t m = 0; m < missions.size(); ++m) {
    // An index that matches no mission gives an empty list, not the nullopt of a refused
    // parameter.
    if (index != -1 && static_cast<size_t>(index) != m) continue;
    const auto items = missions[m].ways();
    for (size_t i = 0; i < items.size(); ++i) {
      const MissionItem& it = items[i];
      // Checked before the casts below, which would silently drop the upper bits. One bad
      // parameter refuses the whole set, so no partial list is returned.
      for (int32_t p : {it.param1, it.param2, it.param3}) {
        if (fits16(p)) continue;
        if (error) {
          *error = "Mission " + std::to_string(m + 1) + ", point " + std::to_string(i + 1) +
                   ": parameter " + std::to_string(p) + " does not fit the controller";
        }
        return std::nullopt;
      }
      MSP_WP w;
      // Counts only the points written, so a mission picked by index is numbered from 1 wherever
      // it stands in the set.
      w.wp_no = static_cast<uint8_t>(number++);
      w.action = static_cast<uint8_t>(it.action);
      w.lat = to_e7(it.lat);
      w.lon = to_e7(it.lon);
      w.alt = it.alt * 100;
      w.p1 = static_cast<int16_t>(it.param1);
      w.p2 = static_cast<int16_t>(it.param2);
      w.p3 = static_cast<int16_t>(it.param3);
      // The last point gets the end flag whatever its own flag says; wps_to_missonx splits on it.
      w.flag = i + 1 == items.size() ? MissionItem::FLAG_LAST : it.flag;
      wps.push_back(w);
    }
  }
  return wps;
}

std::vector<Mission> wps_to_missonx(std::span<const MSP_WP> wps) {
  std::vector<Mission> out;
  Mission m;
  std::vector<MissionItem> items;
  // Ends the current mission. Both objects are reset after the moves, so the next mission starts
  // with fresh bounds and no points.
  auto close = [&] {
    m.update_meta(std::move(items));
    out.push_back(std::move(m));
    m = Mission();
    items.clear();
  };
  for (const MSP_WP& w : wps) {
    MissionItem it;
    // Numbers restart in each mission: after a mission of three points, the controller's point 4
    // becomes point 1.
    it.no = static_cast<int32_t>(items.size() + 1);
    it.action = w.action;
    it.lat = w.lat / 1e7;
    it.lon = w.lon / 1e7;
    it.alt = w.alt / 100;
    it.param1 = w.p1;
    it.param2 = w.p2;
    it.param3 = w.p3;
    it.flag = w.flag;
    if (!no_position(it.action)) {
      if (it.lat > m.maxy) m.maxy = it.lat;
      if (it.lat < m.miny) m.miny = it.lat;
      if (it.lon > m.maxx) m.maxx = it.lon;
      if (it.lon < m.minx) m.minx = it.lon;
      if (it.alt > m.max_alt) m.max_alt = it.alt;
    }
    items.push_back(it);
    // Tested after the push, so the flagged point belongs to the mission it ends.
    if (w.flag == MissionItem::FLAG_LAST) close();
  }
  // Keeps the points of a list that does not end with a flagged one; after a flagged end nothing
  // is left, so no empty mission is added.
  if (!items.empty()) close();
  return out;
}

uint32_t mission_point_count(std::span<const Mission> missions) {
  uint32_t n = 0;
  for (const Mission& m : missions) n += static_cast<uint32_t>(m.size());
  // The single point may sit in any mission of the set, with empty ones around it, hence the
  // search.
  if (n == 1) {
    for (const Mission& m : missions) {
      if (m.size() == 1) {
        const auto& it = m.ways()[0];
        if (it.is(MSPAction::RTH) && it.flag == MissionItem::FLAG_LAST) return 0;
      }
    }
  }
  return n;
}

}  // namespace multi_m
