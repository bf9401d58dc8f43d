// SPDX-License-Identifier: GPL-3.0-or-later
// RadarPlot: one other aircraft, as the radar readers (INAV radar nodes, MAVLink traffic
// reports, SBS ADS-B feeds) report it and the radar list and the map markers show it.
// A plain value: copying duplicates the name and shares the (immutable) date-time.
#pragma once

#include "base/enum_table.hpp"

#include <glibmm/datetime.h>

#include <cstdint>
#include <memory>
#include <string>

enum class RadarAlert : uint8_t {
  NONE = 0,
  ALERT = 1,
  SET = 2,
};

template <>
struct EnumTraits<RadarAlert> {
  using E = RadarAlert;
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "RADAR_ALERT_NONE", "none"},
      {E::ALERT, "RADAR_ALERT_ALERT", "alert"},
      {E::SET, "RADAR_ALERT_SET", "set"},
  };
};

struct RadarPlot {
  // Where a report came from.
  static constexpr uint8_t SOURCE_INAV = 1;
  static constexpr uint8_t SOURCE_MAVLINK = 2;
  static constexpr uint8_t SOURCE_SBS = 3;

  uint32_t id = 0;   // ICAO address (ADS-B) or node number (INAV radar)
  std::string name;  // call sign or display name
  double latitude = 0.0;
  double longitude = 0.0;
  double altitude = 0.0;  // m
  uint16_t heading = 0;   // degrees
  double speed = 0.0;     // ground speed, m/s
  uint32_t lasttick = 0;  // supervision tick count at the last report
  uint8_t state = 0;      // node state; 4 MAVLink, 5 new SBS; ageing sets 3 stale, 2 hidden
  uint8_t lq = 0;         // link quality (INAV), seconds since last contact (MAVLink)
  uint8_t source = 0;     // SOURCE_*
  bool posvalid = false;  // the position is known
  RadarAlert alert = RadarAlert::NONE;
  Glib::DateTime dt;  // last seen, from the feed's own time stamp; may be empty

  // A heap copy for holders that outlive the report (markers, idle callbacks).
  std::unique_ptr<RadarPlot> dup() const { return std::make_unique<RadarPlot>(*this); }
  // Releases the name and the date-time of a record held by value; harmless twice.
  void destroy();

  // "true" or "false", as the radar dump prints posvalid.
  const char* posvalid_text() const { return posvalid ? "true" : "false"; }
};
