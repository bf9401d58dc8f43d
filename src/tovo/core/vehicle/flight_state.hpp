// SPDX-License-Identifier: GPL-3.0-or-later
// FlightState: the craft's position, home and arming as the core follows them.
//
// For now only what the poller calls: preparing the craft icon when a GPS is polled. It does
// nothing until the flight state lands.
#pragma once

class FlightState {
 public:
  void init_craft_icon() {}
};
