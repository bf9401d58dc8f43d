// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/ltm_records.hpp"

// Reads and writes the six-byte LTM N payload through MSP_NAV_STATUS, computes the XOR checksum,
// and holds the LTM sizes together at compile time. For each record wire_size must equal both the
// bytes that fields() visits and the MSize value, so changing one of them alone stops the build.
static_assert(sede::field_bytes<LTM_GFRAME>() == LTM_GFRAME::wire_size);
static_assert(sede::field_bytes<LTM_AFRAME>() == LTM_AFRAME::wire_size);
static_assert(sede::field_bytes<LTM_SFRAME>() == LTM_SFRAME::wire_size);
static_assert(sede::field_bytes<LTM_OFRAME>() == LTM_OFRAME::wire_size);
static_assert(sede::field_bytes<LTM_XFRAME>() == LTM_XFRAME::wire_size);
static_assert(LTM_GFRAME::wire_size == static_cast<size_t>(MSize::LTM_GFRAME));
static_assert(LTM_AFRAME::wire_size == static_cast<size_t>(MSize::LTM_AFRAME));
static_assert(LTM_SFRAME::wire_size == static_cast<size_t>(MSize::LTM_SFRAME));
static_assert(LTM_OFRAME::wire_size == static_cast<size_t>(MSize::LTM_OFRAME));
static_assert(LTM_XFRAME::wire_size == static_cast<size_t>(MSize::LTM_XFRAME));
static_assert(ltm::NFRAME_SIZE == static_cast<size_t>(MSize::LTM_NFRAME));

namespace ltm {

MSP_NAV_STATUS read_nframe(std::span<const uint8_t> payload) {
  sede::Reader rd(payload);
  MSP_NAV_STATUS ns;
  ns.gps_mode = rd.u8();
  ns.nav_state = rd.u8();
  ns.action = rd.u8();
  ns.wp_number = rd.u8();
  ns.nav_error = rd.u8();
  ns.target_bearing = rd.u8();
  return ns;
}

std::vector<uint8_t> write_nframe(const MSP_NAV_STATUS& ns) {
  sede::Writer w(NFRAME_SIZE);
  w.put(ns.gps_mode);
  w.put(ns.nav_state);
  w.put(ns.action);
  w.put(ns.wp_number);
  w.put(ns.nav_error);
  // Only the low byte travels: a bearing of 300 goes out as 44, and read_nframe gives back 44.
  w.put(static_cast<uint8_t>(ns.target_bearing));
  return w.take();
}

uint8_t checksum(std::span<const uint8_t> payload) {
  // Zero is neutral for XOR, so an empty payload gives 0; the bytes 0x12 and 0x34 give 0x26.
  uint8_t x = 0;
  for (auto b : payload) x ^= b;
  return x;
}

}  // namespace ltm
