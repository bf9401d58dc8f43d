// SPDX-License-Identifier: GPL-3.0-or-later
// MspStatus: the status replies (STATUS, STATUS_EX, INAV_STATUS) and the sensor health.
//
// The first status reply of a connection ends the identification: it reports the sensors,
// asks for the navigation configuration and starts the poller. Every reply then sets the
// armed flag, the flight-mode label, the position-state flags and the arming-blocker
// warning; bit 15 of the sensor word is the hardware-failure alarm. Main loop only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/connection/dispatcher.hpp"

class TovoCore;

class MspStatus {
 public:
  // The name tables of the arming blockers (by bit), sensor health values, the sensors of
  // SENSOR_STATUS (payload order) and the disarm reasons.
  static const std::span<const char* const> arm_fails();
  static const std::span<const char* const> health_names();
  static const std::span<const char* const> sensor_names();
  static const std::span<const char* const> disarm_reasons();

  explicit MspStatus(TovoCore& core) : core_(core) {}

  void install(Dispatcher& dispatcher);
  // One status reply; false when it is too short for its form.
  bool handle_status(std::span<const uint8_t> payload);
  void handle_sensor_status(std::span<const uint8_t> payload);
  // Why the controller will not arm, the reasons separated by `sep`.
  std::string get_arm_fail(uint32_t flags, char sep) const;
  // Shows the flight mode of the box bits.
  void report_bits(uint64_t bits);
  // Redraws the sensor marks from the sensor word.
  void update_sensor_array();
  // Blanks the six sensor marks and forgets the hardware-failure state last reported, so
  // that the next connection reports a failure afresh. The link's reset and the display
  // reset call it.
  void clear_sensor_array();
  void alert_broken_sensors(uint8_t broken);
  // The arm_warn popover's markup.
  std::string arm_status_markup() const;
  // arm_warn clicked.
  void show_arm_status();

 private:
  TovoCore& core_;
};
