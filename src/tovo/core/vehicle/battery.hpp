// SPDX-License-Identifier: GPL-3.0-or-later
// Battery: turns the analog reports of every telemetry source into the battery state (cell
// count, smoothed voltage, level and its alarm), the current and the radio's RSSI.
//
// For now the entries the telemetry handlers and the connection reset call; they do nothing
// until the battery handling lands. Main loop only.
#pragma once

#include <cstdint>

#include "link/protocol/msp_records.hpp"

class Battery {
 public:
  // One analog report (voltage in 0.1 V, mAh, RSSI 0..1023, current in 0.01 A).
  void process_msp_analog(const MSP_ANALOG& /*report*/) {}
  // A voltage in 0.1 V: smoothing, cell count, level and level alarm.
  void set_bat_stat(uint16_t /*volts*/) {}
  // Forgets the battery and current state of the last connection.
  void bat_annul() {}
};
