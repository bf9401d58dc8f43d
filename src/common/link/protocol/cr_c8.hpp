// SPDX-License-Identifier: GPL-3.0-or-later
// cr_c8: CRC-8/DVB-S2 (polynomial 0xD5, initial value 0), the checksum of MSP v2 and
// CRSF frames, one byte at a time from a 256-entry table.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace cr_c8 {

// The table: crc = table[crc ^ byte].
const std::array<uint8_t, 256>& crc8_dvb_s2_tab();

// One step.
inline uint8_t dvb_s2(uint8_t crc, uint8_t byte) { return crc8_dvb_s2_tab()[crc ^ byte]; }

// The checksum of `bytes` starting from `crc`.
inline uint8_t dvb_s2(uint8_t crc, std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) crc = dvb_s2(crc, b);
  return crc;
}

}  // namespace cr_c8
