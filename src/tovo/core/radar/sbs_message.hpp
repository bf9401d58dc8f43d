// SPDX-License-Identifier: GPL-3.0-or-later
// SbsMessage: what the radar reads of one SBS-1 "MSG" line of an ADS-B receiver.
//
// The fields are counted from 0 as the line gives them (SbsReader::parse_sbs_message
// splits it): 1 transmission type, 4 hex identity, 6 and 7 date and time, 10 call sign,
// 11 altitude in feet, 12 ground speed in knots, 13 track in degrees, 14 and 15 latitude
// and longitude. A field the line lacks reads as empty, a number that does not parse as 0.
// The date and time are read only for a position message; a date that is not year, month
// and day separated by '/', or a text that is no ISO 8601 time, gives no time at all, so
// nothing is derived from it. Pure; safe from any thread.
#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SbsMessage {
  enum class Kind { POSITION, VELOCITY, OTHER };

  Kind kind = Kind::OTHER;  // types "2" and "3" are positions, "4" velocities
  std::string type;         // field 1 as it stands
  uint32_t id = 0;          // field 4 read as hexadecimal
  std::string hex_id;       // field 4 as it stands
  std::string callsign;     // field 10 stripped, made valid UTF-8
  double altitude_ft = 0.0;
  int speed_kt = 0;
  int track = 0;
  double latitude = 0.0;
  double longitude = 0.0;
  Glib::DateTime time;  // position messages: fields 6 and 7 as UTC; empty when unreadable

  static SbsMessage read(const std::vector<std::string>& fields);
  // The time of an SBS date ("2024/05/01") and time ("14:03:07.123") as UTC, or an empty one.
  static Glib::DateTime read_time(std::string_view date, std::string_view time);
};
