// SPDX-License-Identifier: GPL-3.0-or-later
// CrsfAssembler: collects the bytes of one CRSF frame for one link.
//
// A frame is its first byte, 0xEA as a receiver passes frames to the radio or 0xC8 as the
// flight controller sends them, a length byte (2..126: the type, the payload and the
// checksum), the type, the payload and a CRC-8/DVB-S2 over the type and payload. Each link has its
// own assembler, so two links never splice their bytes into one frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CrsfAssembler {
 public:
  static constexpr uint8_t kStart = 0xEA;
  static constexpr uint8_t kStartFc = 0xC8;
  static constexpr bool is_start(uint8_t byte) { return byte == kStart || byte == kStartFc; }
  static constexpr size_t kBufferSize = 128;

  // Takes one byte: 0 while a frame is incomplete, the frame's length byte when it is
  // complete, -1 on a bad start or length byte (the assembler then starts over).
  int decode(uint8_t byte);
  // Whether the frame just completed carries a good checksum.
  bool check_crc() const;
  // The frame just completed, start byte to checksum.
  std::span<const uint8_t> frame() const { return {buf_.data(), static_cast<size_t>(buf_[1]) + 2}; }
  // Forgets a partial frame.
  void reset() { index_ = 0; }
  unsigned index() const { return index_; }

 private:
  std::array<uint8_t, kBufferSize> buf_{};
  unsigned index_ = 0;
};
