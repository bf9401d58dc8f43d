// SPDX-License-Identifier: GPL-3.0-or-later
// MSPDecoder: the reader's byte-wise state machine for MSP v1 and v2 reply frames.
//
// The state persists between reads, so a frame may arrive in pieces. Request frames
// ('<') are not replies and are skipped; a frame with a bad checksum is dropped. The
// reader drops a frame that stops coming in the middle (`reset`), or its declared
// length would swallow the replies to the requests asked again.
#pragma once

#include <cstdint>

#include "schan.hpp"

namespace logpull {

class MSPDecoder {
 public:
  enum class Outcome { more, message, bad_checksum };

  Outcome feed(uint8_t byte);
  // The message completed by the last `feed` that returned `message`.
  SChan take() { return std::move(msg_); }
  // Command of the frame that was last completed or dropped.
  uint16_t cmd() const { return msg_.cmd; }
  // Part of a frame was fed and the rest is still to come.
  bool in_frame() const { return state_ != 0; }
  // Forgets a partial frame; the next frame starts at the next "$".
  void reset() { state_ = 0; }

 private:
  Outcome finish(bool good);

  int state_ = 0;
  uint8_t check_ = 0;
  uint16_t got_ = 0;
  SChan msg_;
};

}  // namespace logpull
