// SPDX-License-Identifier: GPL-3.0-or-later
// Payload records of the MSP replies and requests the program reads and writes.
//
// Each record is a plain struct holding the payload's fields in wire order
// (little-endian, packed, no gaps). It is filled and written only through sede::read
// and sede::write, which walk the field list of `fields`; a short payload reads its
// missing fields as zero. `wire_size` is the full payload length.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "link/protocol/sede.hpp"

struct MSP_IDENT {
  uint8_t version = 0;
  uint8_t multitype = 0;  // model type, named by msp::get_mrtype
  uint8_t msp_version = 0;
  uint32_t capability = 0;  // MSPCaps bits
  static constexpr size_t wire_size = 7;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.version);
    f(s.multitype);
    f(s.msp_version);
    f(s.capability);
  }
};

struct MSP_STATUS {
  uint16_t cycle_time = 0;  // µs
  uint16_t i2c_errors = 0;
  uint16_t sensors = 0;  // MSPSensors bits
  uint32_t flags = 0;    // box flags
  uint8_t current_set = 0;
  static constexpr size_t wire_size = 11;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.cycle_time);
    f(s.i2c_errors);
    f(s.sensors);
    f(s.flags);
    f(s.current_set);
  }
};

// No field of MSP_MISC is used by name; the payload is kept whole.
struct MSP_MISC {
  std::array<uint8_t, 22> data{};
  static constexpr size_t wire_size = 22;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.data);
  }
};

struct MSP_ALTITUDE {
  int32_t estalt = 0;  // cm
  int16_t vario = 0;   // cm/s
  static constexpr size_t wire_size = 6;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.estalt);
    f(s.vario);
  }
};

// 16 bytes from older firmware, 18 with hdop; a 16-byte reply reads hdop as 0.
struct MSP_RAW_GPS {
  uint8_t fix = 0;
  uint8_t numsat = 0;
  int32_t lat = 0;  // 1e-7 degree
  int32_t lon = 0;
  int16_t alt = 0;      // m
  uint16_t speed = 0;   // cm/s
  uint16_t course = 0;  // 0.1 degree
  uint16_t hdop = 0;    // hundredths
  static constexpr size_t wire_size = 18;
  static constexpr size_t short_size = 16;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.fix);
    f(s.numsat);
    f(s.lat);
    f(s.lon);
    f(s.alt);
    f(s.speed);
    f(s.course);
    f(s.hdop);
  }
};

struct MSP_ATTITUDE {
  int16_t angx = 0;  // 0.1 degree
  int16_t angy = 0;
  int16_t heading = 0;  // degree
  static constexpr size_t wire_size = 6;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.angx);
    f(s.angy);
    f(s.heading);
  }
};

struct MSP_WP {
  uint8_t wp_no = 0;
  uint8_t action = 0;  // MSPAction
  int32_t lat = 0;     // 1e-7 degree
  int32_t lon = 0;
  int32_t alt = 0;  // cm
  int16_t p1 = 0;
  int16_t p2 = 0;
  int16_t p3 = 0;
  uint8_t flag = 0;
  static constexpr size_t wire_size = 21;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.wp_no);
    f(s.action);
    f(s.lat);
    f(s.lon);
    f(s.alt);
    f(s.p1);
    f(s.p2);
    f(s.p3);
    f(s.flag);
  }
};

// The program's own waypoint record has the same fields as MSP_WP and no wire form of
// its own.
using MSP_N32_WP = MSP_WP;

// Also filled by the 6-byte LTM N frame (see ltm::read_nframe).
struct MSP_NAV_STATUS {
  uint8_t gps_mode = 0;
  uint8_t nav_state = 0;
  uint8_t action = 0;
  uint8_t wp_number = 0;
  uint8_t nav_error = 0;
  int16_t target_bearing = 0;  // degree
  static constexpr size_t wire_size = 7;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.gps_mode);
    f(s.nav_state);
    f(s.action);
    f(s.wp_number);
    f(s.nav_error);
    f(s.target_bearing);
  }
};

// MultiWii navigation settings.
struct MSP_NAV_CONFIG {
  uint8_t flags1 = 0;
  uint8_t flags2 = 0;
  uint16_t wp_radius = 0;
  uint16_t safe_wp_distance = 0;
  uint16_t nav_max_altitude = 0;
  uint16_t nav_speed_max = 0;
  uint16_t nav_speed_min = 0;
  uint8_t crosstrack_gain = 0;
  uint16_t nav_bank_max = 0;
  uint16_t rth_altitude = 0;
  uint8_t land_speed = 0;
  uint16_t fence = 0;
  uint8_t max_wp_number = 0;
  static constexpr size_t wire_size = 21;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.flags1);
    f(s.flags2);
    f(s.wp_radius);
    f(s.safe_wp_distance);
    f(s.nav_max_altitude);
    f(s.nav_speed_max);
    f(s.nav_speed_min);
    f(s.crosstrack_gain);
    f(s.nav_bank_max);
    f(s.rth_altitude);
    f(s.land_speed);
    f(s.fence);
    f(s.max_wp_number);
  }
};

// Seven rate and expo bytes; none is used by name.
struct MSP_RC_TUNING {
  std::array<uint8_t, 7> values{};
  static constexpr size_t wire_size = 7;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.values);
  }
};

// The second RC-tuning reply; no field of it is used by name and its length depends on
// the firmware, so it is kept as received.
struct MSP_RC_TUNING_CF {
  std::vector<uint8_t> data;
};

struct MSP_RADIO {
  uint16_t rxerrors = 0;
  uint16_t fixed_errors = 0;
  uint8_t localrssi = 0;
  uint8_t remrssi = 0;
  uint8_t txbuf = 0;
  uint8_t noise = 0;
  uint8_t remnoise = 0;
  static constexpr size_t wire_size = 9;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.rxerrors);
    f(s.fixed_errors);
    f(s.localrssi);
    f(s.remrssi);
    f(s.txbuf);
    f(s.noise);
    f(s.remnoise);
  }
};

struct MSP_COMP_GPS {
  uint16_t range = 0;     // m
  int16_t direction = 0;  // degree
  uint8_t update = 0;
  static constexpr size_t wire_size = 5;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.range);
    f(s.direction);
    f(s.update);
  }
};

struct MSP_ANALOG {
  uint8_t vbat = 0;            // 0.1 V
  uint16_t powermetersum = 0;  // mAh
  uint16_t rssi = 0;
  int16_t amps = 0;  // 0.01 A
  static constexpr size_t wire_size = 7;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.vbat);
    f(s.powermetersum);
    f(s.rssi);
    f(s.amps);
  }
};

struct MSP_NAV_POSHOLD {
  uint8_t user_control_mode = 0;
  uint16_t max_auto_speed = 0;
  uint16_t max_auto_climb_rate = 0;
  uint16_t max_manual_speed = 0;
  uint16_t max_manual_climb_rate = 0;
  uint8_t mc_max_bank_angle = 0;
  uint8_t mc_althold_throttle = 0;
  uint16_t mc_hover_throttle = 0;
  static constexpr size_t wire_size = 13;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.user_control_mode);
    f(s.max_auto_speed);
    f(s.max_auto_climb_rate);
    f(s.max_manual_speed);
    f(s.max_manual_climb_rate);
    f(s.mc_max_bank_angle);
    f(s.mc_althold_throttle);
    f(s.mc_hover_throttle);
  }
};

struct MSP_FW_CONFIG {
  uint16_t cruise_throttle = 0;
  uint16_t min_throttle = 0;
  uint16_t max_throttle = 0;
  uint8_t max_bank_angle = 0;
  uint8_t max_climb_angle = 0;
  uint8_t max_dive_angle = 0;
  uint8_t pitch_to_throttle = 0;
  uint16_t loiter_radius = 0;
  static constexpr size_t wire_size = 12;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.cruise_throttle);
    f(s.min_throttle);
    f(s.max_throttle);
    f(s.max_bank_angle);
    f(s.max_climb_angle);
    f(s.max_dive_angle);
    f(s.pitch_to_throttle);
    f(s.loiter_radius);
  }
};

struct CF_MODE_RANGES {
  uint8_t permanent_id = 0;
  uint8_t aux_channel = 0;
  uint8_t start_step = 0;
  uint8_t end_step = 0;
  static constexpr size_t wire_size = 4;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.permanent_id);
    f(s.aux_channel);
    f(s.start_step);
    f(s.end_step);
  }
};

struct MSP_WP_GETINFO {
  uint8_t capabilities = 0;
  uint8_t max_waypoints = 0;
  uint8_t list_valid = 0;
  uint8_t count = 0;
  static constexpr size_t wire_size = 4;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.capabilities);
    f(s.max_waypoints);
    f(s.list_valid);
    f(s.count);
  }
};

struct MSP_GPSSTATISTICS {
  uint16_t last_msg_dt = 0;  // ms
  uint32_t errors = 0;
  uint32_t timeouts = 0;
  uint32_t packet_count = 0;
  uint16_t hdop = 0;  // hundredths
  uint16_t eph = 0;
  uint16_t epv = 0;
  static constexpr size_t wire_size = 20;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.last_msg_dt);
    f(s.errors);
    f(s.timeouts);
    f(s.packet_count);
    f(s.hdop);
    f(s.eph);
    f(s.epv);
  }
};

// Safe-home request answer and MSP_SET_SAFEHOME payload.
struct MSP_SAFEHOME {
  uint8_t index = 0;
  uint8_t enabled = 0;  // 1 = enabled
  int32_t lat = 0;      // 1e-7 degree
  int32_t lon = 0;
  static constexpr size_t wire_size = 10;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.index);
    f(s.enabled);
    f(s.lat);
    f(s.lon);
  }
};
