// SPDX-License-Identifier: GPL-3.0-or-later
// Missions and editor rows built in a line, for the tests of the editor's rules.
#pragma once

#include <vector>

#include "core/editor/wp_rows.hpp"

namespace editor_rows {

inline MissionItem item(MSPAction a, double lat, double lon, int alt, int p1, int p2 = 0,
                        int p3 = 0, uint8_t flag = 0) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.alt = alt;
  it.param1 = p1;
  it.param2 = p2;
  it.param3 = p3;
  it.flag = flag;
  return it;
}

inline Mission mission(std::vector<MissionItem> items, double homey = 0, double homex = 0) {
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int>(i + 1);
  Mission m;
  m.set_ways(std::move(items));
  m.homey = homey;
  m.homex = homex;
  return m;
}

inline std::vector<WpRow> rows_of(std::vector<MissionItem> items) {
  return wp_rows::import_mission(mission(std::move(items)), false).rows;
}

}  // namespace editor_rows
