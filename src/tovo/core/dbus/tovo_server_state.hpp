// SPDX-License-Identifier: GPL-3.0-or-later
// TovoServerState: the flight state that the D-Bus service reports, with its value names
// (which GetStateNames hands out without their common prefix) and nicks.
#pragma once

#include "base/enum_table.hpp"

#include <cstdint>

// Numbers the flight states and ties each number to a full name and a nick through a
// specialisation of EnumTraits, which generic enum code can read at compile time. The values run
// from 0 to 14 without a gap, and the table below keeps the same order.
enum class TovoServerState : int32_t {
  DISARMED = 0,
  MANUAL = 1,
  ACRO = 2,
  HORIZON = 3,
  ANGLE = 4,
  CRUISE = 5,
  RTH = 6,
  LAND = 7,
  WP = 8,
  HEADFREE = 9,
  POSHOLD = 10,
  ALTHOLD = 11,
  LAUNCH = 12,
  AUTOTUNE = 13,
  UNDEFINED = 14,
};

template <>
struct EnumTraits<TovoServerState> {
  using E = TovoServerState;
  // One row for each enumerator, so row 6 is RTH with value 6. A new state needs a row here too,
  // and it changes the count of 15 names given for TovoServer::get_state_names.
  static constexpr EnumEntry<E> entries[] = {
      {E::DISARMED, "TOVO_SERVER_STATE_DISARMED", "disarmed"},
      {E::MANUAL, "TOVO_SERVER_STATE_MANUAL", "manual"},
      {E::ACRO, "TOVO_SERVER_STATE_ACRO", "acro"},
      {E::HORIZON, "TOVO_SERVER_STATE_HORIZON", "horizon"},
      {E::ANGLE, "TOVO_SERVER_STATE_ANGLE", "angle"},
      {E::CRUISE, "TOVO_SERVER_STATE_CRUISE", "cruise"},
      {E::RTH, "TOVO_SERVER_STATE_RTH", "rth"},
      {E::LAND, "TOVO_SERVER_STATE_LAND", "land"},
      {E::WP, "TOVO_SERVER_STATE_WP", "wp"},
      {E::HEADFREE, "TOVO_SERVER_STATE_HEADFREE", "headfree"},
      {E::POSHOLD, "TOVO_SERVER_STATE_POSHOLD", "poshold"},
      {E::ALTHOLD, "TOVO_SERVER_STATE_ALTHOLD", "althold"},
      {E::LAUNCH, "TOVO_SERVER_STATE_LAUNCH", "launch"},
      {E::AUTOTUNE, "TOVO_SERVER_STATE_AUTOTUNE", "autotune"},
      {E::UNDEFINED, "TOVO_SERVER_STATE_UNDEFINED", "undefined"},
  };
};
