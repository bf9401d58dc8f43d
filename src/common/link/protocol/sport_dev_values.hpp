// SPDX-License-Identifier: GPL-3.0-or-later
// SportDevValues: the SmartPort values of one link.
//
// SmartPort sends one sensor value per frame; the SmartPort handler collects them here
// until a position or a status can be passed on, and the GPS panel reads them back. The
// link owns one record (`MWSerial::sport_values`), so two links never mix their values;
// the link itself only clears `active` when it starts reading again. Main loop only.
#pragma once

#include <cstdint>

struct SportDevValues {
  int32_t lat = 0;     // 1e-7 degree
  int32_t lon = 0;     // 1e-7 degree
  int32_t alt = 0;     // barometric altitude, cm
  double galt = 0.0;   // GPS altitude, m
  double spd = 0.0;    // ground speed, m/s
  double cse = 0.0;    // ground course, degrees
  double volts = 0.0;  // battery voltage, V
  int32_t rssi = 0;    // 0..1023
  int32_t vario = 0;   // vertical speed, cm/s
  int32_t range = 0;   // distance from home, m
  int32_t roll = 0;    // degrees
  int32_t pitch = 0;   // degrees
  double ax = 0.0;     // acceleration, g
  double ay = 0.0;
  double az = 0.0;
  uint8_t fix = 0;  // 0 none, 3 3-D
  uint8_t sats = 0;
  uint16_t rhdop = 0;   // HDOP, hundredths
  uint8_t flags = 0;    // bit 0: the HDOP came from the controller (ADC2)
  bool active = false;  // a SmartPort value has arrived since the link opened
};
