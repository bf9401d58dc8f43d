// SPDX-License-Identifier: GPL-3.0-or-later
// FlightState: the craft's position, home and arming as the core follows them.
//
// For now only what the poller calls: preparing the craft icon when a GPS is polled. It does
// nothing until the flight state lands.
#pragma once

#include <cstdint>

class FlightState {
 public:
  void init_craft_icon() {}
  // Seconds armed in this flight.
  int duration_s() const { return 0; }
  // The armed state from a status report's box bits; true when it changed.
  bool armed_processing(uint64_t /*bits*/, const char* /*reason*/) { return false; }
  // Publishes the flight state with the flight mode.
  void update_mss_state(int /*mode*/) {}
  // The map's warning text, and its end.
  void map_show_warning(const char* /*text*/) {}
  void map_hide_warning() {}
  // Raises the flight's maximum current (0.01 A) when exceeded; the odometer fills it.
  void update_max_amps(uint16_t /*centi_amps*/) {}
  // One satellite announcement (alert bits; 0 a plain one); the satellite alerts fill it.
  void gps_alert(uint8_t /*bits*/) {}
  // The display reset; also the mission when `clear_mission` (filled by the flight state).
  void hard_display_reset(bool /*clear_mission*/) {}
  // Forgets the home (filled by the flight state).
  void init_have_home() {}
  // Hides the waypoint-editing texts and marks on the map (filled by the flight state).
  void map_hide_wp() {}
  // "reboot" and "terminal" follow the link and the arming (filled by the flight state).
  void reboot_status() {}
};
