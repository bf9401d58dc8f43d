// SPDX-License-Identifier: GPL-3.0-or-later
// FlightData: the values the flight, direction and vario views draw, taken at one moment:
// the navigation panel's heading, altitude, home range and bearing, and the GPS state.
// The views keep no telemetry of their own; the window hands them a source of this.
#pragma once

#include <cstdint>

#include "core/speech/announce_state.hpp"

struct FlightData {
  // From the navigation status panel.
  int16_t hdr = 0;        // degrees 0..359
  int32_t estalt = 0;     // cm
  uint16_t range = 0;     // metres to home
  int16_t direction = 0;  // degrees to home
  bool recip = false;     // show the reciprocal bearing
  // From the GPS state.
  double lat = 0.0, lon = 0.0;  // degrees
  double cse = 0.0;             // degrees
  double spd = 0.0;             // m/s
  int nsat = 0;
  uint8_t fix = 0;
  double hdop = -1.0;  // -1: none

  // The navigation panel's part, from the announcement values it keeps.
  static FlightData nav_from(const AnnounceState& s) {
    FlightData d;
    d.hdr = s.hdr;
    d.estalt = s.estalt;
    d.range = s.cg_range;
    d.direction = s.cg_direction;
    d.recip = s.recip;
    return d;
  }
};
