// SPDX-License-Identifier: GPL-3.0-or-later
// TelemetryReplies: the MSP telemetry replies the poller asks for in flight.
//
// GPS, attitude, altitude, power, navigation status, radio and GPS statistics each update
// the flight state and the panels; the waypoint reply's point 0 is the controller's home,
// which the poller asks for every cycle (the mission transfer hands it over). A reply shorter than
// the fields it carries is logged and ignored, so no position, voltage or mode is read from bytes
// that never came; the dispatch goes on as after any reply. Main loop only.
#pragma once

#include <cstdint>
#include <span>

#include "core/connection/dispatcher.hpp"
#include "core/vehicle/battery.hpp"
#include "link/protocol/msp_records.hpp"

class TovoCore;

class TelemetryReplies {
 public:
  // The least length of each reply.
  static constexpr size_t RAW_GPS_MIN = 16, COMP_GPS_MIN = 5, ATTITUDE_MIN = 6, ALTITUDE_MIN = 6,
                          ANALOG_MIN = 7, ANALOG2_MIN = 24, NAV_STATUS_MIN = 7,
                          GPSSTATISTICS_MIN = 20, RADIO_MIN = 9, LTM_N_MIN = 6;

  explicit TelemetryReplies(TovoCore& core) : core_(core) {}

  // Sets the handlers of the telemetry rows.
  void install(Dispatcher& dispatcher);

  // An MSP RADIO reply; `payload` is exactly the reply's bytes.
  void handle_radio(std::span<const uint8_t> payload);
  void raw_gps(std::span<const uint8_t> payload);
  void comp_gps(const MSP_COMP_GPS& cg);
  void attitude(const MSP_ATTITUDE& att);
  void altitude(const MSP_ALTITUDE& alt);
  void gps_statistics(const MSP_GPSSTATISTICS& stats);
  // NAV_STATUS, or the LTM N frame (whose sixth byte stands for the target bearing).
  void nav_status(const MSP_NAV_STATUS& ns, bool from_ltm);
  // The waypoint reply's home point (the mission transfer's handler takes the other
  // points first).
  void wp_home(const MSP_WP& wp);
  // ANALOG2 read into the ANALOG record, the voltage (0.01 V on the wire) in 0.1 V beside it.
  static AnalogReport analog2(std::span<const uint8_t> payload);

  // The map's distance label for waypoint `wp` of the edited mission; empty when none
  // is shown.
  std::string distance_markup(uint8_t wp);

 private:
  TovoCore& core_;
};
