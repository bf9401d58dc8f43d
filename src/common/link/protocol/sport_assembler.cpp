// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/sport_assembler.hpp"

namespace fr = sport_dev_fr_proto;

SportDevFrStatus SportAssembler::extract(uint8_t byte) {
  if (byte == fr::P_START) {
    stuffed_ = false;
    if (count_ == fr::P_SIZE) {
      // Only the start slot is overwritten, so frame() still shows the finished frame after
      // PUBLISH, but just until the next extract() call stores a byte over it.
      buf_[0] = byte;  // this start byte opens the next frame
      count_ = 1;
      return SportDevFrStatus::PUBLISH;
    }
    if (count_ > 3) {
      count_ = 0;
      return SportDevFrStatus::SHORT;
    }
    buf_[0] = byte;
    count_ = 1;
    return SportDevFrStatus::OK;
  }
  if (byte == fr::P_STUFF) {
    stuffed_ = true;
    return SportDevFrStatus::OK;
  }
  // The 0x7D itself was neither stored nor counted, so 0x7D 0x5E adds a single 0x7E to the frame.
  if (stuffed_) {
    byte ^= fr::P_MASK;
    stuffed_ = false;
  }
  buf_[count_++] = byte;
  // An eleventh byte lands at index 10 before the count restarts, so writes stay well inside buf_.
  if (count_ > fr::P_SIZE) {
    count_ = 0;
    return SportDevFrStatus::SIZE;
  }
  return SportDevFrStatus::OK;
}

void SportAssembler::reset() {
  count_ = 0;
  stuffed_ = false;
}

bool SportAssembler::checksum(std::span<const uint8_t> frame) {
  if (frame.size() < kFrameSize) return false;
  unsigned sum = 0;
  for (size_t i = 1; i < kFrameSize; i++) {
    sum += frame[i];
    // Folds the carry back in at each step: 0xF0 + 0x20 = 0x110 becomes 0x11.
    sum = (sum + (sum >> 8)) & 0xFF;
  }
  return sum == 0xFF;
}

// Does not check the size: the caller must pass at least four bytes. 0x10 0x02 on the wire gives
// 0x0210.
uint16_t SportAssembler::sensor_id(std::span<const uint8_t> frame) {
  return static_cast<uint16_t>(frame[2] | (frame[3] << 8));
}

// Needs at least eight bytes, also unchecked.
uint32_t SportAssembler::value(std::span<const uint8_t> frame) {
  return static_cast<uint32_t>(frame[4]) | (static_cast<uint32_t>(frame[5]) << 8) |
         (static_cast<uint32_t>(frame[6]) << 16) | (static_cast<uint32_t>(frame[7]) << 24);
}
