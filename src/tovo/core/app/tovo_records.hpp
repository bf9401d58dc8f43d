// SPDX-License-Identifier: GPL-3.0-or-later
// Small records of the main application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One queued MSP request. It owns its payload bytes.
struct TovoMQI {
  uint32_t cmd = 0;
  std::vector<uint8_t> data;

  size_t len() const { return data.size(); }
};

struct TovoPosition {
  double lat = 0.0;
  double lon = 0.0;
  int64_t extra = 0;
};
