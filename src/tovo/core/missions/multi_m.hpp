// SPDX-License-Identifier: GPL-3.0-or-later
// multi_m: a mission set as the flight controller's flat waypoint list, and back.
//
// The controller keeps every mission of a set in one list, each mission ending with a
// point flagged 165. Uploads flatten the set (numbers run on across the missions);
// downloads split the list again at each 165. Both convert the units: degrees to and from
// degrees x 1e7, metres to and from centimetres.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/protocol/msp_records.hpp"
#include "mission/mission.hpp"

namespace multi_m {

// The records of mission `index` (0-based), or of every mission for -1. Nothing, with the
// reason naming the point in error (when given), when a parameter does not fit the
// 16 bits the controller keeps.
std::optional<std::vector<MSP_WP>> missonx_to_wps(std::span<const Mission> missions, int index,
                                                  std::string* error = nullptr);
// The downloaded list split into missions.
std::vector<Mission> wps_to_missonx(std::span<const MSP_WP> wps);
// The points of a set; a set whose only point is an RTH flagged 165 (the stand-in an empty
// upload leaves in the controller) counts as 0.
uint32_t mission_point_count(std::span<const Mission> missions);
// Degrees as the controller's degrees x 1e7. A millionth of a unit is added in the value's
// direction first, so that a position read from a file as decimal text truncates to the
// integer it was written from (51.500004 is 515000040, not 515000039).
int32_t to_e7(double degrees);

}  // namespace multi_m
