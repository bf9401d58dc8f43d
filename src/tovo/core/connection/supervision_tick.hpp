// SPDX-License-Identifier: GPL-3.0-or-later
// SupervisionTick: the 100 ms tick that watches the main link.
//
// Every other part measures time in its ticks. Each tick counts one; while the main link
// is open it detects silence ("No data for 5s"), raises the GPS-stall alarm, falls back to
// polling when passive telemetry stops after MSP was seen, re-identifies a controller
// silent for 30 s in POLLER, times out and resends the MSP request in flight, and once a
// second refreshes the link statistics. Open or not, it shows the armed time and every 10 s
// ages the radar traffic. The core starts it once, through its Timers, and it never stops.
// Main loop only.
#pragma once

#include <cstdint>

#include "core/app/timers.hpp"

class TovoCore;

class SupervisionTick {
 public:
  // Ticks of silence before "No data for 5s", before passive telemetry gives way to
  // polling, and before a polled controller is identified again.
  static constexpr uint32_t kNoData = 50;
  static constexpr uint32_t kTelemetryRestart = 20;
  static constexpr uint32_t kPollRestart = 300;

  explicit SupervisionTick(TovoCore& core) : core_(core) {}
  ~SupervisionTick();
  SupervisionTick(const SupervisionTick&) = delete;
  SupervisionTick& operator=(const SupervisionTick&) = delete;

  // Arms the repeating 100 ms timer (once) and reads the GPS-stall limit.
  void start();
  bool running() const { return id_ != 0; }
  // One tick.
  void tick();
  // Ticks the request in flight may take before it is sent again: "poll-timeout" in ticks,
  // at least one, tripled after an EEPROM write or a mission save.
  uint32_t msp_timeout() const;

 private:
  void on_link_open();
  void telemetry_checks();
  void restart_poll_loop();
  void msp_timeout_check();
  void show_armed_time();

  TovoCore& core_;
  Timers::Id id_ = 0;
  uint32_t gps_stall_limit_ = 0;
  int64_t armed_shown_ = 0;
  int last_minutes_ = -1;
};
