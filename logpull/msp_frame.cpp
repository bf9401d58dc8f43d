// SPDX-License-Identifier: GPL-3.0-or-later
#include "msp_frame.hpp"

namespace logpull::msp {

// Builds request frames in both protocol versions. The v1 encoder closes a frame with an XOR
// checksum, the v2 encoder with a CRC that is fed one byte at a time.
uint8_t crc8_dvb_s2(uint8_t crc, uint8_t byte) {
  crc ^= byte;
  for (int i = 0; i < 8; ++i) {
    crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0xD5) : static_cast<uint8_t>(crc << 1);
  }
  return crc;
}

std::optional<std::vector<uint8_t>> encode_mspv1(uint8_t cmd, const std::vector<uint8_t>& payload) {
  // The whole frame (payload + 6) must fit in 8 bits.
  if (payload.size() >= 250) return std::nullopt;
  std::vector<uint8_t> f{'$', 'M', '<'};
  uint8_t len = static_cast<uint8_t>(payload.size());
  f.push_back(len);
  f.push_back(cmd);
  // With command 1 and no payload this is 0 ^ 1 = 1, so the frame ends in 0, 1, 1.
  uint8_t ck = len ^ cmd;
  for (uint8_t b : payload) {
    f.push_back(b);
    ck ^= b;
  }
  f.push_back(ck);
  return f;
}

std::vector<uint8_t> encode_msp(uint16_t cmd, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f{'$', 'X', '<'};
  // Nine bytes surround the payload: three of header, one flag, two each for command and length,
  // and the CRC.
  f.reserve(payload.size() + 9);
  uint16_t len = static_cast<uint16_t>(payload.size());
  f.push_back(0);
  f.push_back(static_cast<uint8_t>(cmd & 0xff));
  f.push_back(static_cast<uint8_t>(cmd >> 8));
  f.push_back(static_cast<uint8_t>(len & 0xff));
  f.push_back(static_cast<uint8_t>(len >> 8));
  f.insert(f.end(), payload.begin(), payload.end());
  uint8_t crc = 0;
  // Starts at the flag, since the three header bytes are not part of the CRC.
  for (size_t i = 3; i < f.size(); ++i) crc = crc8_dvb_s2(crc, f[i]);
  f.push_back(crc);
  return f;
}

}  // namespace logpull::msp
