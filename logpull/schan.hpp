// SPDX-License-Identifier: GPL-3.0-or-later
// SChan: one decoded MSP message, handed from the reader task to the download loop.
#pragma once

#include <cstdint>
#include <vector>

namespace logpull {

struct SChan {
  uint16_t len = 0;           // payload length from the frame
  uint16_t cmd = 0;           // command number (8 bits in v1, 16 bits in v2)
  bool ok = false;            // '>' reply; false for a '!' error reply
  std::vector<uint8_t> data;  // the payload, `len` bytes
};

// Sent by the reader when it has stopped; carries no payload and `ok` false.
inline constexpr uint16_t kReaderStopped = 0x7fff;

}  // namespace logpull
