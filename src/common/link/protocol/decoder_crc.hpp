// SPDX-License-Identifier: GPL-3.0-or-later
// The checksums the frame decoder runs over every byte, as tables built at compile time
// so that one step is a shift, an XOR and a load: CRC-8/DVB-S2 (MSP v2, CRSF) and
// CRC-16/MCRF4XX (MAVLink).
#pragma once

#include <array>
#include <cstdint>

namespace decoder_crc {

// CRC-8/DVB-S2: polynomial 0xD5, initial value 0, not reflected; crc = table[crc ^ byte].
inline constexpr std::array<uint8_t, 256> crc8_table = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned i = 0; i < 256; i++) {
    unsigned crc = i;
    for (int k = 0; k < 8; k++) crc = (crc & 0x80) ? ((crc << 1) ^ 0xD5) : (crc << 1);
    t[i] = static_cast<uint8_t>(crc);
  }
  return t;
}();

inline uint8_t crc8_step(uint8_t crc, uint8_t byte) { return crc8_table[crc ^ byte]; }

// CRC-16/MCRF4XX: the reflected CCITT polynomial (0x8408), initial value 0xFFFF, no final
// XOR; crc = (crc >> 8) ^ table[(crc ^ byte) & 0xFF]. The same as the X.25 accumulate
// step MAVLink describes.
inline constexpr std::array<uint16_t, 256> crc16_table = [] {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; i++) {
    unsigned crc = i;
    for (int k = 0; k < 8; k++) crc = (crc & 1) ? ((crc >> 1) ^ 0x8408) : (crc >> 1);
    t[i] = static_cast<uint16_t>(crc);
  }
  return t;
}();

inline uint16_t crc16_step(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>((crc >> 8) ^ crc16_table[(crc ^ byte) & 0xFF]);
}

}  // namespace decoder_crc
