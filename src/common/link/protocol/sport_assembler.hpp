// SPDX-License-Identifier: GPL-3.0-or-later
// SportAssembler: collects the bytes of one FrSky SmartPort frame for one link.
//
// On the wire a frame is 0x7E, the physical id, the frame type, the sensor id (u16 LE),
// the value (u32 LE) and a checksum; 0x7E and 0x7D inside it travel as 0x7D and the byte
// XOR 0x20. A frame is known to be whole only when the next 0x7E arrives, which then
// answers PUBLISH. Each link has its own assembler.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "link/protocol/sport_dev_enums.hpp"

class SportAssembler {
 public:
  static constexpr size_t kBufferSize = 64;
  // The published part of a frame: physical id to checksum.
  static constexpr size_t kFrameSize = 9;

  SportDevFrStatus extract(uint8_t byte);
  // The frame just found whole, from the physical id on (kFrameSize bytes).
  std::span<const uint8_t> frame() const { return {buf_.data() + 1, kFrameSize}; }
  // A copy of the whole buffer: the start byte and what has been stored of the frame in
  // progress (or of the last one), then what earlier frames left behind.
  std::array<uint8_t, kBufferSize> get_buffer() const { return buf_; }
  void reset();

  // The SmartPort sum over a frame from the physical id on: the carry-folded sum of the
  // eight bytes after the physical id must be 0xFF.
  static bool checksum(std::span<const uint8_t> frame);
  // Sensor id and value of a frame from the physical id on.
  static uint16_t sensor_id(std::span<const uint8_t> frame);
  static uint32_t value(std::span<const uint8_t> frame);

 private:
  std::array<uint8_t, kBufferSize> buf_{};
  uint8_t count_ = 0;
  bool stuffed_ = false;
};
