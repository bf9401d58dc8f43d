// SPDX-License-Identifier: GPL-3.0-or-later
// MissionTransfer: waypoint uploads and downloads with the flight controller.
//
// For now only what the poller calls; both do nothing until mission transfer lands.
#pragma once

#include <cstdint>

class MissionTransfer {
 public:
  // Asks the controller for waypoint `n` (0: the home point).
  void request_wp(unsigned /*n*/) {}
  // Forgets the transfer under way: its flags, its expected count and its list.
  void reset_transfer() {}
  // The next WP_GETINFO reply only shows the controller's mission information.
  void show_info_only() {}
  // The multi-mission index arrived; a download waiting for it starts.
  void mm_index_received() {}
  // A setting was acknowledged: a save waiting for it writes the EEPROM, an end resets.
  void set_setting_acked() {}
  // The EEPROM was written; a transfer waiting for it ends.
  void eeprom_written() {}
  // Downloads the controller's mission.
  void download_mission() {}
};
