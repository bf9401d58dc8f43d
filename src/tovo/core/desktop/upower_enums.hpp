// SPDX-License-Identifier: GPL-3.0-or-later
// The values UPower publishes for a power device's State, WarningLevel and BatteryLevel
// properties, with their value names and nicks.
#pragma once

#include "base/enum_table.hpp"

#include <cstdint>

// Gives typed constants to the raw uint32 numbers of three UPower properties and, through the
// EnumTraits tables, ties each constant to its full name and nick. The numbers are the ones that
// travel over the bus, so they cannot be renumbered. The scales are separate: 3 is EMPTY as a
// state but LOW as a warning or battery level, so a number has to be cast to the enum of its own
// property.
enum class UPowerBatteryState : uint32_t {
  UNKNOWN = 0,
  CHARGING = 1,
  DISCHARGING = 2,
  EMPTY = 3,
  FULLY_CHARGED = 4,
  PENDING_CHARGE = 5,
  PENDING_DISCHARGE = 6,
};

enum class UPowerDeviceWarningLevel : uint32_t {
  UNKNOWN = 0,
  NONE = 1,
  DISCHARGING = 2,
  LOW = 3,
  CRITICAL = 4,
  ACTION = 5,
};

// The numbering has gaps at 2 and 5, so a value is no index into the table below: LOW is 3 but
// stands third, at index 2.
enum class UPowerBatteryLevel : uint32_t {
  UNKNOWN = 0,
  NONE = 1,
  LOW = 3,
  CRITICAL = 4,
  NORMAL = 6,
  HIGH = 7,
  FULL = 8,
};

// Each row carries its value explicitly; a new enumerator needs a row here as well, since nothing
// ties the two lists together.
template <>
struct EnumTraits<UPowerBatteryState> {
  using E = UPowerBatteryState;
  static constexpr EnumEntry<E> entries[] = {
      {E::UNKNOWN, "UPOWER_BATTERY_STATE_UNKNOWN", "unknown"},
      {E::CHARGING, "UPOWER_BATTERY_STATE_CHARGING", "charging"},
      {E::DISCHARGING, "UPOWER_BATTERY_STATE_DISCHARGING", "discharging"},
      {E::EMPTY, "UPOWER_BATTERY_STATE_EMPTY", "empty"},
      {E::FULLY_CHARGED, "UPOWER_BATTERY_STATE_FULLY_CHARGED", "fully-charged"},
      {E::PENDING_CHARGE, "UPOWER_BATTERY_STATE_PENDING_CHARGE", "pending-charge"},
      {E::PENDING_DISCHARGE, "UPOWER_BATTERY_STATE_PENDING_DISCHARGE", "pending-discharge"},
  };
};

template <>
struct EnumTraits<UPowerDeviceWarningLevel> {
  using E = UPowerDeviceWarningLevel;
  static constexpr EnumEntry<E> entries[] = {
      {E::UNKNOWN, "UPOWER_DEVICE_WARNING_LEVEL_UNKNOWN", "unknown"},
      {E::NONE, "UPOWER_DEVICE_WARNING_LEVEL_NONE", "none"},
      {E::DISCHARGING, "UPOWER_DEVICE_WARNING_LEVEL_DISCHARGING", "discharging"},
      {E::LOW, "UPOWER_DEVICE_WARNING_LEVEL_LOW", "low"},
      {E::CRITICAL, "UPOWER_DEVICE_WARNING_LEVEL_CRITICAL", "critical"},
      {E::ACTION, "UPOWER_DEVICE_WARNING_LEVEL_ACTION", "action"},
  };
};

template <>
struct EnumTraits<UPowerBatteryLevel> {
  using E = UPowerBatteryLevel;
  static constexpr EnumEntry<E> entries[] = {
      {E::UNKNOWN, "UPOWER_BATTERY_LEVEL_UNKNOWN", "unknown"},
      {E::NONE, "UPOWER_BATTERY_LEVEL_NONE", "none"},
      {E::LOW, "UPOWER_BATTERY_LEVEL_LOW", "low"},
      {E::CRITICAL, "UPOWER_BATTERY_LEVEL_CRITICAL", "critical"},
      {E::NORMAL, "UPOWER_BATTERY_LEVEL_NORMAL", "normal"},
      {E::HIGH, "UPOWER_BATTERY_LEVEL_HIGH", "high"},
      {E::FULL, "UPOWER_BATTERY_LEVEL_FULL", "full"},
  };
};
