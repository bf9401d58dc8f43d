// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the mission tests: items in one line, golden files, fixed save dates.
#pragma once

#include "mission/mission.hpp"

#include <string>
#include <vector>

namespace missiontest {

MissionItem item(MSPAction action, double lat, double lon, int alt = 0, int p1 = 0, int p2 = 0,
                 int p3 = 0, uint8_t flag = 0);

// A mission built as the readers build one: each item through check_wp_sanity (with its
// running number), then update_meta.
Mission build(std::vector<MissionItem> items, double homey = 0.0, double homex = 0.0);

// A file of tests/fixtures/mission.
std::string fixture(const std::string& name);
std::string read_fixture(const std::string& name);

// The text with every save date replaced by 2000-01-01T00:00:00+0000, so writer output
// can be compared with golden files.
std::string fixed_dates(std::string text);

// Item fields other than the flag, for messages.
std::string describe(const MissionItem& it);

}  // namespace missiontest
