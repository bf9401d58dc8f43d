// SPDX-License-Identifier: GPL-3.0-or-later
// The plain telemetry records that the main application fills and hands, by value, to
// the panels, the map and the dialogs: current and consumption, the flight summary,
// link statistics, the map's size on the ground, test position offsets and MAVLink
// mode-switch positions. They carry no behaviour; positions are decimal degrees.
#pragma once

#include <cstdint>

// Battery current and consumption as the flight controller reports them.
struct CurrData {
  bool amps_valid = false;     // the current fields hold a reported value
  uint16_t centi_amps = 0;     // current drawn, 0.01 A
  uint32_t mah = 0;            // charge consumed, mAh
  uint16_t fc_centi_amps = 0;  // current straight from the LTM status frame, 0.01 A (0: none)
  uint64_t mah_time = 0;       // supervision tick count when last_mah was taken
  uint16_t last_mah = 0;       // previous consumption reading, mAh, to derive a current
};

// The flight summary shown after a flight.
struct Odostats {
  double speed = 0.0;       // highest ground speed, m/s
  double distance = 0.0;    // distance flown, m
  double alt = 0.0;         // highest altitude, m
  double range = 0.0;       // greatest distance from home, m
  uint16_t amps = 0;        // highest current, 0.01 A (0: none reported)
  uint32_t time = 0;        // flight time, s
  uint32_t alt_time = 0;    // flight time, s, at which alt was reached
  uint32_t speed_time = 0;  // flight time, s, at which speed was reached
  uint32_t range_time = 0;  // flight time, s, at which range was reached
};

// The link statistics of one connection. The first six fields are a copy of the link's
// own statistics snapshot; the rest come from the main application.
struct TelemStats {
  double elapsed = 0.0;  // seconds between the first and the last traffic
  uint64_t rxbytes = 0;
  uint64_t txbytes = 0;
  double rxrate = 0.0;     // bytes per second received over elapsed
  double txrate = 0.0;     // bytes per second sent over elapsed
  uint64_t msgs = 0;       // good frames decoded
  uint64_t timeouts = 0;   // MSP requests that timed out
  int32_t waits = 0;       // shown as "wait" beside the time-outs; reset with them, never advanced
  uint64_t avg_cycle = 0;  // average duration of one MSP poll cycle, ms
};

// The visible map on the ground.
struct MapSize {
  double width = 0.0;   // m, along the middle latitude of the view
  double height = 0.0;  // m, along the middle longitude
};

// Test offsets added to reported positions (from TOVO_POS_OFFSET).
struct FakeOffsets {
  double dlat = 0.0;    // degrees
  double dlon = 0.0;    // degrees
  bool faking = false;  // the offsets apply
};

// One MAVLink mode-switch position: an RC channel range in microseconds.
struct MavPOSDef {
  uint16_t min = 0;
  uint16_t max = 0;
  uint32_t kind = 0;  // which definition list it belongs to (given by the caller)
  uint8_t channel = 0;
};
