// SPDX-License-Identifier: GPL-3.0-or-later
// Payload records of the MAVLink common messages the program reads.
//
// Fields are in MAVLink wire order (larger fields first), little-endian. A MAVLink v2
// sender cuts trailing zero bytes from a payload; sede::read fills the cut fields with
// zero, so a shortened payload reads as the full one. Extension fields are not kept.
#pragma once

#include <array>
#include <cstdint>

#include "link/protocol/sede.hpp"

// Describes the MAVLink payloads as plain structs whose static fields() passes each member in wire
// order to a callable. The sede code uses that one list to count bytes, and reading goes through
// it too, so the order of calls in fields() is the wire layout, whatever the order of the members.
// The msgid constant ties a record to its message, and wire_size is the full length before any
// trailing zeros are cut. Members start at zero, the same value a cut field reads as.
struct MavMAVLINK_HEARTBEAT {
  uint32_t custom_mode = 0;
  uint8_t type = 0;  // MavTYPE
  uint8_t autopilot = 0;
  uint8_t base_mode = 0;  // MavMODE_FLAG bits
  uint8_t system_status = 0;
  uint8_t mavlink_version = 0;
  static constexpr uint32_t msgid = 0;
  static constexpr size_t wire_size = 9;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    // custom_mode comes first because it is the only four-byte field; the five single bytes
    // follow, which makes 4 + 5 = 9.
    f(s.custom_mode);
    f(s.type);
    f(s.autopilot);
    f(s.base_mode);
    f(s.system_status);
    f(s.mavlink_version);
  }
};

struct MavMAVLINK_SYS_STATUS {
  uint32_t onboard_control_sensors_present = 0;  // MavSYS_STATUS_SENSOR bits
  uint32_t onboard_control_sensors_enabled = 0;
  uint32_t onboard_control_sensors_health = 0;
  uint16_t load = 0;
  // Divide by 1000 for volts: 12600 is 12.6 V.
  uint16_t voltage_battery = 0;  // mV
  // Signed, and in steps of 10 mA: 1234 is 12.34 A. MAVLink senders use -1 where current is not
  // measured, so a negative value need not be a flow.
  int16_t current_battery = 0;   // 10 mA
  uint16_t drop_rate_comm = 0;
  uint16_t errors_comm = 0;
  uint16_t errors_count1 = 0;
  uint16_t errors_count2 = 0;
  uint16_t errors_count3 = 0;
  uint16_t errors_count4 = 0;
  // Signed so that -1 can say that the remaining charge is not known; check for it before showing
  // a percentage.
  int8_t battery_remaining = 0;  // %
  static constexpr uint32_t msgid = 1;
  // Three 32-bit words, nine 16-bit values and one byte: 12 + 18 + 1 = 31.
  static constexpr size_t wire_size = 31;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.onboard_control_sensors_present);
    f(s.onboard_control_sensors_enabled);
    f(s.onboard_control_sensors_health);
    f(s.load);
    f(s.voltage_battery);
    f(s.current_battery);
    f(s.drop_rate_comm);
    f(s.errors_comm);
    f(s.errors_count1);
    f(s.errors_count2);
    f(s.errors_count3);
    f(s.errors_count4);
    f(s.battery_remaining);
  }
};

struct MavMAVLINK_GPS_RAW_INT {
  uint64_t time_usec = 0;
  // Integer degrees times ten million: 515000000 is 51.5 degrees. A float cannot hold all these
  // digits, so convert through double.
  int32_t lat = 0;  // 1e-7 degree
  int32_t lon = 0;
  int32_t alt = 0;  // mm
  uint16_t eph = 0;
  uint16_t epv = 0;
  // Unsigned ground speed; 65535 is MAVLink's mark for unknown, not 655.35 m/s. The same mark
  // applies to eph, epv and cog.
  uint16_t vel = 0;  // cm/s
  uint16_t cog = 0;  // 0.01 degree
  uint8_t fix_type = 0;
  uint8_t satellites_visible = 0;
  static constexpr uint32_t msgid = 24;
  // 8 + 3 * 4 + 4 * 2 + 2 = 30; later extension fields do not count.
  static constexpr size_t wire_size = 30;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.time_usec);
    f(s.lat);
    f(s.lon);
    f(s.alt);
    f(s.eph);
    f(s.epv);
    f(s.vel);
    f(s.cog);
    f(s.fix_type);
    f(s.satellites_visible);
  }
};

// GLOBAL_POSITION_INT (33).
struct MavMAVLINK_GPS_GLOBAL_INT {
  uint32_t time_boot_ms = 0;
  int32_t lat = 0;  // 1e-7 degree
  int32_t lon = 0;
  int32_t alt = 0;           // mm
  // Height above home, while alt is above sea level; the two must not be mixed.
  int32_t relative_alt = 0;  // mm
  // Velocity runs north, east, down, so a climbing aircraft has a negative vz.
  int16_t vx = 0;            // cm/s
  int16_t vy = 0;
  int16_t vz = 0;
  // 9000 is 90 degrees, and 65535 means that the heading is unknown.
  uint16_t hdg = 0;  // 0.01 degree
  static constexpr uint32_t msgid = 33;
  static constexpr size_t wire_size = 28;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.time_boot_ms);
    f(s.lat);
    f(s.lon);
    f(s.alt);
    f(s.relative_alt);
    f(s.vx);
    f(s.vy);
    f(s.vz);
    f(s.hdg);
  }
};

struct MavMAVLINK_ATTITUDE {
  uint32_t time_boot_ms = 0;
  // The angles need converting for display in degrees: 0.5 is about 28.6 degrees.
  float roll = 0;  // radians
  float pitch = 0;
  float yaw = 0;
  float rollspeed = 0;  // radians per second
  float pitchspeed = 0;
  float yawspeed = 0;
  static constexpr uint32_t msgid = 30;
  // Seven four-byte fields. MavMAVLINK_GPS_GLOBAL_INT is also 28 bytes, so length cannot tell the
  // two apart; only the message id does.
  static constexpr size_t wire_size = 28;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.time_boot_ms);
    f(s.roll);
    f(s.pitch);
    f(s.yaw);
    f(s.rollspeed);
    f(s.pitchspeed);
    f(s.yawspeed);
  }
};

// RC_CHANNELS_RAW (35).
struct MavMAVLINK_RC_CHANNELS {
  uint32_t time_boot_ms = 0;
  uint16_t chan1_raw = 0;  // µs
  uint16_t chan2_raw = 0;
  uint16_t chan3_raw = 0;
  uint16_t chan4_raw = 0;
  uint16_t chan5_raw = 0;
  uint16_t chan6_raw = 0;
  uint16_t chan7_raw = 0;
  uint16_t chan8_raw = 0;
  // Selects the group of eight channels, so chan1_raw is the first channel of that group and not
  // always channel 1.
  uint8_t port = 0;
  // 255 is MAVLink's mark for unknown, not full strength.
  uint8_t rssi = 0;
  static constexpr uint32_t msgid = 35;
  static constexpr size_t wire_size = 22;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.time_boot_ms);
    f(s.chan1_raw);
    f(s.chan2_raw);
    f(s.chan3_raw);
    f(s.chan4_raw);
    f(s.chan5_raw);
    f(s.chan6_raw);
    f(s.chan7_raw);
    f(s.chan8_raw);
    f(s.port);
    f(s.rssi);
  }
};

struct MavMAVLINK_GPS_GLOBAL_ORIGIN {
  int32_t latitude = 0;  // 1e-7 degree
  int32_t longitude = 0;
  int32_t altitude = 0;  // mm
  static constexpr uint32_t msgid = 49;
  // Three 32-bit values; the timestamp that newer senders append is an extension field and is left
  // out.
  static constexpr size_t wire_size = 12;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.latitude);
    f(s.longitude);
    f(s.altitude);
  }
};

struct MavMAVLINK_VFR_HUD {
  float airspeed = 0;  // m/s
  float groundspeed = 0;
  float alt = 0;          // m
  float climb = 0;        // m/s
  int16_t heading = 0;    // degree
  uint16_t throttle = 0;  // %
  static constexpr uint32_t msgid = 74;
  static constexpr size_t wire_size = 20;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.airspeed);
    f(s.groundspeed);
    // alt and climb go before heading and throttle because four-byte fields precede two-byte ones
    // on the wire: 4 * 4 + 2 * 2 = 20.
    f(s.alt);
    f(s.climb);
    f(s.heading);
    f(s.throttle);
  }
};

// A traffic receiver's report of another aircraft (message 246).
struct MavMAVLINK_TRAFFIC_REPORT {
  // Bits of `flags`: which fields hold a value.
  static constexpr uint16_t VALID_COORDS = 0x1, VALID_ALTITUDE = 0x2, VALID_HEADING = 0x4,
                            VALID_VELOCITY = 0x8, VALID_CALLSIGN = 0x10;
  uint32_t icao_address = 0;
  int32_t lat = 0;  // 1e-7 degree
  int32_t lon = 0;
  int32_t altitude = 0;       // mm
  uint16_t heading = 0;       // 0.01 degree
  uint16_t hor_velocity = 0;  // cm/s
  int16_t ver_velocity = 0;   // cm/s
  // Test the matching VALID_ bit before using a field; a zero latitude without VALID_COORDS is a
  // gap and not the equator.
  uint16_t flags = 0;
  uint16_t squawk = 0;
  uint8_t altitude_type = 0;
  std::array<uint8_t, 9> callsign{};  // blank-padded, not always terminated
  uint8_t emitter_type = 0;
  uint8_t tslc = 0;  // seconds since last contact
  static constexpr uint32_t msgid = 246;
  static constexpr size_t wire_size = 38;
  template <class S, class F>
  static constexpr void fields(S& s, F&& f) {
    f(s.icao_address);
    f(s.lat);
    f(s.lon);
    f(s.altitude);
    f(s.heading);
    f(s.hor_velocity);
    f(s.ver_velocity);
    f(s.flags);
    f(s.squawk);
    f(s.altitude_type);
    // The array goes as one field but takes nine bytes: 16 for the 32-bit fields, 10 for the
    // 16-bit ones, then 1 + 9 + 1 + 1, which makes 38.
    f(s.callsign);
    f(s.emitter_type);
    f(s.tslc);
  }
};
// Checked beside the record, so any file that includes this header repeats the check.
static_assert(sede::field_bytes<MavMAVLINK_TRAFFIC_REPORT>() ==
              MavMAVLINK_TRAFFIC_REPORT::wire_size);
