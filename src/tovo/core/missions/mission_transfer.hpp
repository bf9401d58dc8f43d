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
};
