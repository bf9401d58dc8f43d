// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/cr_c8.hpp"

namespace cr_c8 {
namespace {

// Builds the checksum table at compile time for the accessor to return by reference; entry 1, for
// example, reaches 0x80 after seven shifts and 0xD5 on the eighth.
constexpr std::array<uint8_t, 256> make_table() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    uint8_t crc = static_cast<uint8_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0xD5 : crc << 1);
    t[i] = crc;
  }
  return t;
}

constexpr std::array<uint8_t, 256> kTable = make_table();

}  // namespace

const std::array<uint8_t, 256>& crc8_dvb_s2_tab() { return kTable; }

}  // namespace cr_c8
