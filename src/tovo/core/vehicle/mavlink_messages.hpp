// SPDX-License-Identifier: GPL-3.0-or-later
// MavlinkMessages: the MAVLink telemetry a controller sends instead of answering MSP.
//
// HEARTBEAT gives arming, flight mode and vehicle type; SYS_STATUS the sensors and the
// voltage; GPS_RAW_INT, ATTITUDE and VFR_HUD position, attitude and heading;
// GPS_GLOBAL_ORIGIN the home; BATTERY_STATUS the current; RC_CHANNELS_RAW the RSSI while
// logging; RADIO the radio modem; TRAFFIC_REPORT goes on to the radar; STATUSTEXT is logged.
//
// A MAVLink 2 sender cuts the trailing zero bytes of a payload, so every message is read
// zero-extended to its full length. A heartbeat from something that is no autopilot (a
// ground station, a radio or a companion computer on the same link, autopilot "invalid")
// changes nothing, and a value the sender marks as not measured is taken as absent.
// Main loop only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/connection/dispatcher.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_enums.hpp"

class TovoCore;

class MavlinkMessages {
 public:
  // An RC channel range that stands for a flight mode ("mavph", "mavrth").
  struct RcRange {
    uint16_t low = 0, high = 0;
    int32_t mode = 0;  // -2 position hold, -3 return home
    uint8_t channel = 0;
    bool operator==(const RcRange&) const = default;
  };
  // MAV_AUTOPILOT_INVALID: the heartbeat of something that is no flight controller.
  static constexpr uint8_t AUTOPILOT_INVALID = 8;
  // RC_CHANNELS rssi: 0..254, 255 unknown.
  static constexpr uint8_t RSSI_UNKNOWN = 255;

  explicit MavlinkMessages(TovoCore& core) : core_(core) {}

  void install(Dispatcher& dispatcher);
  // Adds the RC-mode ranges of settings mavph and mavrth; the window calls it once, when
  // its dock is built.
  void read_rc_settings();
  // Forgets the sensor word of the last connection.
  void reset() { sensors_ = 0; }

  // The flight mode of a heartbeat, by the firmware version that identification found (0:
  // none, which is taken as current firmware).
  static MSPLTM flight_mode(uint32_t custom_mode, uint8_t type, uint32_t fc_vers);
  // The keep-alive heartbeat this program sends: a ground station's.
  static std::vector<uint8_t> own_heartbeat();
  // The text of a STATUSTEXT payload: bytes 1 to 50, cut at the first zero, trimmed.
  static std::string status_text(std::span<const uint8_t> payload);

  void heartbeat(const MavMAVLINK_HEARTBEAT& m);
  void sys_status(const MavMAVLINK_SYS_STATUS& m);
  void gps_raw_int(const MavMAVLINK_GPS_RAW_INT& m);
  void attitude(const MavMAVLINK_ATTITUDE& m);
  void vfr_hud(const MavMAVLINK_VFR_HUD& m);
  void rc_channels(const MavMAVLINK_RC_CHANNELS& m);
  void gps_global_origin(const MavMAVLINK_GPS_GLOBAL_ORIGIN& m);
  // BATTERY_STATUS: current_consumed (mAh, -1 unknown), current_battery (0.01 A, -1 unknown).
  void battery_status(int32_t consumed, int16_t current);

  // Appends the range of "channel:low:high" for `mode`; nothing unless it has three parts.
  void parse_rc_mav(const char* text, int32_t mode);
  const std::vector<RcRange>& rc_ranges() const { return rc_ranges_; }

 private:
  TovoCore& core_;
  uint16_t sensors_ = 0;  // the sensor word derived from SYS_STATUS
  std::vector<RcRange> rc_ranges_;
};
