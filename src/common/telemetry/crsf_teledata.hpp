// SPDX-License-Identifier: GPL-3.0-or-later
// CRSFTeledata: the CRSF telemetry accumulated over a connection. CRSF frames each carry
// one kind of value; the connection's handler collects them in the CRSFTeledata it owns
// until a whole position or status can be passed on. Main loop only. CRSF fields are
// big-endian.
#pragma once

#include <cstdint>

struct CRSFTeledata {
  double lat = 0.0;  // GPS position, degrees
  double lon = 0.0;
  uint32_t heading = 0;  // ground course, degrees
  double speed = 0.0;    // ground speed, m/s (sent in 0.1 km/h)
  int32_t alt = 0;       // altitude, m
  int32_t vario = 0;     // vertical speed, cm/s (kept, not read)
  uint8_t sats = 0;
  uint8_t fix = 0;    // 1 with fewer than 6 satellites, else 3 (3-D fix)
  int16_t pitch = 0;  // attitude, degrees
  int16_t roll = 0;
  int16_t yaw = 0;
  double volts = 0.0;  // battery voltage, V
  int16_t rssi = 0;    // link quality, 0 to 1023
  bool seen = false;   // a CRSF frame has arrived on this connection
};

namespace crsf {
// Reads the big-endian 24-bit value at `p` into `*value` (when given); returns p + 3.
const uint8_t* deserialise_be_u24(const uint8_t* p, uint32_t* value = nullptr);
}  // namespace crsf
