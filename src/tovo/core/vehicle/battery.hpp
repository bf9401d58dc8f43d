// SPDX-License-Identifier: GPL-3.0-or-later
// Battery: turns the analog reports of every telemetry source into the battery state (cell
// count, smoothed voltage, level and its alarm), the current and the radio's RSSI.
//
// The first voltage of 2.0 V or more in a connection fixes the cell count (3.7 V a cell,
// rounded down, at least one) and with it each level's pack threshold; from then on each
// voltage joins a ring of the latest twelve, and the mean of the ring picks the level shown
// on the battery panel. A level with a sound sounds it once per cell detection; during a
// replay the alarm is logged instead. The state itself is AppState::Battery. Main loop only.
#pragma once

#include <cstdint>

#include "link/protocol/msp_records.hpp"

class TovoCore;

// An analog report with its voltage kept apart: ANALOG2 reports packs above the 25.5 V that
// the ANALOG record's byte holds (7S and up), so the voltage travels in 16 bits.
struct AnalogReport {
  MSP_ANALOG analog;   // mAh, RSSI and current; its vbat is not read
  uint16_t volts = 0;  // 0.1 V
};

class Battery {
 public:
  explicit Battery(TovoCore& core) : core_(core) {}

  // One analog report (voltage in 0.1 V, mAh, RSSI 0..1023, current in 0.01 A).
  void process_msp_analog(const MSP_ANALOG& report);
  // The same with the voltage of `report.volts`.
  void process_msp_analog(const AnalogReport& report);
  // A voltage in 0.1 V: smoothing, cell count, level and level alarm.
  void set_bat_stat(uint16_t volts);
  // Shows level `index` with the voltage `volts` (V) on the battery panel.
  void update_bat_indicators(int index, float volts);
  // Forgets the battery and current state of the last connection.
  void bat_annul();

 private:
  TovoCore& core_;
};
