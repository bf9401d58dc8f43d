// SPDX-License-Identifier: GPL-3.0-or-later
// SafeHomeExchange: reading and writing the flight controller's safe homes.
//
// Reading asks for the entries one by one, from the first index to the last asked for
// (never past 7); each answer goes into the SafeHomeTable and to the safe-home dialog.
// Writing sends the table's eight entries one by one, each after the previous one's
// acknowledgement, and then has the controller write its EEPROM. Main loop only.
#pragma once

#include <cstdint>
#include <span>

#include "core/places/safe_home_table.hpp"

class TovoCore;

class SafeHomeExchange {
 public:
  explicit SafeHomeExchange(TovoCore& core) : core_(core) {}

  // The dialog's "request-safehomes": reads entries first..last.
  void request_safehomes(unsigned first, unsigned last);
  // The dialog's "notify-publish-request": writes the eight entries, then the EEPROM.
  void publish();
  // Writes entry `index`, or for 8 and above the EEPROM.
  void publish_home(unsigned index);

  // The replies; false when the payload could not be read.
  bool on_safehome(std::span<const uint8_t> payload);
  void on_set_safehome();

  SafeHomeTable& table() { return table_; }
  const SafeHomeTable& table() const { return table_; }

 private:
  TovoCore& core_;
  SafeHomeTable table_;
  unsigned last_ = 0;   // the last index to read
  unsigned index_ = 0;  // the entry being written
};
