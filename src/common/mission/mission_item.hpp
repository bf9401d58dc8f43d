// SPDX-License-Identifier: GPL-3.0-or-later
// MissionItem: one waypoint or command of a mission, as a flight controller executes it.
//
// A plain value. `action` holds an MSPAction number; it stays an int because missions
// downloaded from a controller may carry codes this program has no name for.
#pragma once

#include "link/protocol/msp_action.hpp"

#include <cstdint>

struct MissionItem {
  // The last item of its mission; in a multi-mission file it separates the missions.
  static constexpr uint8_t FLAG_LAST = 0xA5;
  // The item's position is taken from the mission's home.
  static constexpr uint8_t FLAG_HOME = 0x48;

  int32_t no = 0;      // 1-based number within its mission
  int32_t action = 0;  // MSPAction value, 0 UNASSIGNED
  double lat = 0.0;    // decimal degrees
  double lon = 0.0;
  int32_t alt = 0;     // metres
  int32_t param1 = 0;  // POSHOLD_TIME seconds, JUMP target number, SET_HEAD degrees
  int32_t param2 = 0;  // JUMP repeat count (-1: for ever)
  int32_t param3 = 0;
  uint8_t flag = 0;  // 0, FLAG_LAST or FLAG_HOME

  bool is(MSPAction a) const { return action == static_cast<int32_t>(a); }
};
