// SPDX-License-Identifier: GPL-3.0-or-later
// Payload records of the LTM telemetry frames.
//
// An LTM frame is "$T", the frame letter, the payload and the XOR of the payload bytes;
// these records are the payloads, read and written with sede::read and sede::write like
// the MSP records. The N frame has no record of its own: it fills MSP_NAV_STATUS.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "link/protocol/msp_enums.hpp"
#include "link/protocol/msp_records.hpp"
#include "link/protocol/sede.hpp"

struct LTM_GFRAME {
  int32_t lat = 0;  // 1e-7 degree
  int32_t lon = 0;
  uint8_t speed = 0;  // m/s
  int32_t alt = 0;    // cm
  uint8_t sats = 0;   // bits 0-1 fix type, bits 2-7 satellite count
  static constexpr size_t wire_size = 14;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.lat);
    f(s.lon);
    f(s.speed);
    f(s.alt);
    f(s.sats);
  }

  uint8_t fix_type() const { return sats & 3; }
  uint8_t satellites() const { return sats >> 2; }
};

struct LTM_AFRAME {
  int16_t pitch = 0;  // degree
  int16_t roll = 0;
  int16_t heading = 0;
  static constexpr size_t wire_size = 6;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.pitch);
    f(s.roll);
    f(s.heading);
  }
};

struct LTM_SFRAME {
  uint16_t vbat = 0;   // mV
  uint16_t vcurr = 0;  // mAh
  uint8_t rssi = 0;
  uint8_t airspeed = 0;
  uint8_t flags = 0;  // bit 0 armed, bit 1 failsafe, bits 2-7 MSPLTM flight mode
  static constexpr size_t wire_size = 7;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.vbat);
    f(s.vcurr);
    f(s.rssi);
    f(s.airspeed);
    f(s.flags);
  }

  bool armed() const { return flags & 1; }
  bool failsafe() const { return flags & 2; }
  MSPLTM mode() const { return static_cast<MSPLTM>(flags >> 2); }
};

struct LTM_OFRAME {
  int32_t lat = 0;  // home, 1e-7 degree
  int32_t lon = 0;
  int32_t alt = 0;  // cm
  uint8_t osd = 0;
  uint8_t fix = 0;
  static constexpr size_t wire_size = 14;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.lat);
    f(s.lon);
    f(s.alt);
    f(s.osd);
    f(s.fix);
  }
};

struct LTM_XFRAME {
  uint16_t hdop = 0;
  uint8_t hw_status = 0;
  uint8_t x_counter = 0;
  uint8_t disarm_reason = 0;  // named by msp::bb_disarm
  uint8_t spare = 0;
  static constexpr size_t wire_size = 6;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.hdop);
    f(s.hw_status);
    f(s.x_counter);
    f(s.disarm_reason);
    f(s.spare);
  }
};

namespace ltm {

inline constexpr size_t NFRAME_SIZE = 6;

// The N frame: gps_mode, nav_state, action, wp_number, nav_error as in MSP_NAV_STATUS,
// then one byte that goes into target_bearing. Missing bytes read as zero.
MSP_NAV_STATUS read_nframe(std::span<const uint8_t> payload);
// The 6-byte N frame payload of a record; target_bearing gives its low byte.
std::vector<uint8_t> write_nframe(const MSP_NAV_STATUS& ns);

// The XOR of the payload bytes, the LTM frame checksum.
uint8_t checksum(std::span<const uint8_t> payload);

}  // namespace ltm
