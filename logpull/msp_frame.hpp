// SPDX-License-Identifier: GPL-3.0-or-later
// Encoders of MSP v1 and v2 request frames and the command numbers logpull sends.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace logpull::msp {

inline constexpr uint16_t kApiVersion = 1;
inline constexpr uint16_t kFcVariant = 2;
inline constexpr uint16_t kFcVersion = 3;
inline constexpr uint16_t kDataflashSummary = 70;
inline constexpr uint16_t kDataflashRead = 71;
inline constexpr uint16_t kDataflashErase = 72;
inline constexpr uint16_t kBlackboxConfigV2 = 0x201A;

// One CRC-8/DVB-S2 step (polynomial 0xD5, no reflection).
uint8_t crc8_dvb_s2(uint8_t crc, uint8_t byte);

// "$M<" frame; nullopt when the payload does not fit the 8-bit frame length.
std::optional<std::vector<uint8_t>> encode_mspv1(uint8_t cmd, const std::vector<uint8_t>& payload);
// "$X<" frame with flag 0; the payload must be shorter than 64 KiB.
std::vector<uint8_t> encode_msp(uint16_t cmd, const std::vector<uint8_t>& payload);

}  // namespace logpull::msp
