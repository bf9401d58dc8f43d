// SPDX-License-Identifier: GPL-3.0-or-later
// MSPAction: waypoint actions and their names.
//
// The mission model, the mission files, the mission editor and the area planner name
// waypoint actions with these words, so this header stands alone: it needs no other link
// code and can be used wherever missions are handled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/enum_table.hpp"

enum class MSPAction : int32_t {
  UNKNOWN = -1,
  UNASSIGNED = 0,
  WAYPOINT = 1,
  POSHOLD_UNLIM = 2,
  POSHOLD_TIME = 3,
  RTH = 4,
  SET_POI = 5,
  JUMP = 6,
  SET_HEAD = 7,
  LAND = 8,
};

template <>
struct EnumTraits<MSPAction> {
  using E = MSPAction;
  static constexpr EnumEntry<E> entries[] = {
      {E::UNKNOWN, "MSP_ACTION_UNKNOWN", "unknown"},
      {E::UNASSIGNED, "MSP_ACTION_UNASSIGNED", "unassigned"},
      {E::WAYPOINT, "MSP_ACTION_WAYPOINT", "waypoint"},
      {E::POSHOLD_UNLIM, "MSP_ACTION_POSHOLD_UNLIM", "poshold-unlim"},
      {E::POSHOLD_TIME, "MSP_ACTION_POSHOLD_TIME", "poshold-time"},
      {E::RTH, "MSP_ACTION_RTH", "rth"},
      {E::SET_POI, "MSP_ACTION_SET_POI", "set-poi"},
      {E::JUMP, "MSP_ACTION_JUMP", "jump"},
      {E::SET_HEAD, "MSP_ACTION_SET_HEAD", "set-head"},
      {E::LAND, "MSP_ACTION_LAND", "land"},
  };
};

namespace msp {

// "UNASSIGNED", "WAYPOINT", ... "LAND" for the actions 0 to 8; any other value, negative
// ones included, gives "UNASSIGNED".
std::string get_wpname(int action);
inline std::string get_wpname(MSPAction action) { return get_wpname(static_cast<int>(action)); }

// The action number (0 to 8) of one of those names, matched exactly; any other name,
// the empty one included, gives 0 (UNASSIGNED).
int lookup_name(std::string_view name);

}  // namespace msp
