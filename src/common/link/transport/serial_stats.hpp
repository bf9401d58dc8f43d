// SPDX-License-Identifier: GPL-3.0-or-later
// SerialStats: one snapshot of a link's traffic, the part of the telemetry statistics
// that the link itself counts.
#pragma once

#include <cstdint>

struct SerialStats {
  double elapsed = 0;  // seconds from the first traffic to the last reception
  uint64_t rxbytes = 0;
  uint64_t txbytes = 0;
  double rxrate = 0;  // bytes per second
  double txrate = 0;
  uint64_t msgs = 0;  // good frames

  bool operator==(const SerialStats&) const = default;
};
