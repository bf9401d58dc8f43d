// SPDX-License-Identifier: GPL-3.0-or-later
// TelemetryReplies: the MSP telemetry replies of the flight controller.
//
// For now only the radio reply's entry, which the dispatcher calls before its marks; it
// does nothing until the telemetry replies land.
#pragma once

#include <cstdint>
#include <span>

class TelemetryReplies {
 public:
  // An MSP RADIO reply; `payload` is exactly the reply's bytes.
  void handle_radio(std::span<const uint8_t> /*payload*/) {}
};
