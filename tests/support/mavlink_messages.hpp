// SPDX-License-Identifier: GPL-3.0-or-later
// The MAVLink messages the test support builds and reads: their ids, their CRC_EXTRA
// bytes and their payloads in wire order (larger fields first), from the published
// common message set (RADIO, id 166, from the set that the radio modems speak).
//
// The table is the test support's own, so a wrong entry in the program's table shows up
// as a checksum failure instead of agreeing with itself. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mavlink_messages {

using Bytes = std::vector<uint8_t>;

enum Id : uint32_t {
  HEARTBEAT = 0,
  SYS_STATUS = 1,
  GPS_RAW_INT = 24,
  SCALED_PRESSURE = 29,
  ATTITUDE = 30,
  GLOBAL_POSITION_INT = 33,
  RC_CHANNELS_RAW = 35,
  GPS_GLOBAL_ORIGIN = 49,
  REQUEST_DATA_STREAM = 66,
  VFR_HUD = 74,
  RADIO_STATUS = 109,
  BATTERY_STATUS = 147,
  RADIO = 166,
  ADSB_VEHICLE = 246,
  STATUSTEXT = 253,
};

// The CRC_EXTRA byte of a message in the table; none for any other id.
std::optional<uint8_t> crc_extra(uint32_t msgid);
// Every id of the table, ascending.
std::vector<uint32_t> known_ids();

struct Heartbeat {
  uint32_t custom_mode = 0;
  uint8_t type = 0, autopilot = 0, base_mode = 0, system_status = 0, mavlink_version = 3;
};
struct SysStatus {
  uint32_t sensors_present = 0, sensors_enabled = 0, sensors_health = 0;
  uint16_t load = 0;             // 0.1 %
  uint16_t voltage_battery = 0;  // mV
  int16_t current_battery = -1;  // 10 mA
  uint16_t drop_rate_comm = 0, errors_comm = 0;
  std::array<uint16_t, 4> errors_count{};
  int8_t battery_remaining = -1;  // %
};
struct GpsRawInt {
  uint64_t time_usec = 0;
  int32_t lat = 0, lon = 0, alt = 0;  // 1e-7 degree, mm
  uint16_t eph = UINT16_MAX, epv = UINT16_MAX, vel = UINT16_MAX, cog = UINT16_MAX;
  uint8_t fix_type = 0, satellites_visible = UINT8_MAX;
};
struct ScaledPressure {
  uint32_t time_boot_ms = 0;
  float press_abs = 0, press_diff = 0;  // hPa
  int16_t temperature = 0;              // 0.01 degC
};
struct Attitude {
  uint32_t time_boot_ms = 0;
  float roll = 0, pitch = 0, yaw = 0, rollspeed = 0, pitchspeed = 0, yawspeed = 0;
};
struct GlobalPositionInt {
  uint32_t time_boot_ms = 0;
  int32_t lat = 0, lon = 0, alt = 0, relative_alt = 0;  // mm
  int16_t vx = 0, vy = 0, vz = 0;                       // cm/s
  uint16_t hdg = UINT16_MAX;                            // 0.01 degree
};
struct RcChannelsRaw {
  uint32_t time_boot_ms = 0;
  std::array<uint16_t, 8> chan{};
  uint8_t port = 0, rssi = UINT8_MAX;
};
struct GpsGlobalOrigin {
  int32_t latitude = 0, longitude = 0, altitude = 0;  // mm
};
struct VfrHud {
  float airspeed = 0, groundspeed = 0, alt = 0, climb = 0;
  int16_t heading = 0;
  uint16_t throttle = 0;
};
// RADIO_STATUS (109) and RADIO (166) share this layout.
struct Radio {
  uint16_t rxerrors = 0, fixed = 0;
  uint8_t rssi = 0, remrssi = 0, txbuf = 0, noise = 0, remnoise = 0;
};
struct BatteryStatus {
  int32_t current_consumed = -1;  // mAh
  int32_t energy_consumed = -1;   // hJ
  int16_t temperature = INT16_MAX;
  std::array<uint16_t, 10> voltages{UINT16_MAX, UINT16_MAX, UINT16_MAX, UINT16_MAX, UINT16_MAX,
                                    UINT16_MAX, UINT16_MAX, UINT16_MAX, UINT16_MAX, UINT16_MAX};
  int16_t current_battery = -1;  // 10 mA
  uint8_t id = 0, battery_function = 0, type = 0;
  int8_t battery_remaining = -1;
};
// ADSB_VEHICLE: a target an ADS-B receiver on the aircraft hears.
struct AdsbVehicle {
  // Bits of `flags` (ADSB_FLAGS).
  static constexpr uint16_t VALID_COORDS = 1, VALID_ALTITUDE = 2, VALID_HEADING = 4,
                            VALID_VELOCITY = 8, VALID_CALLSIGN = 16, VALID_SQUAWK = 32;
  uint32_t icao_address = 0;
  int32_t lat = 0, lon = 0;   // 1e-7 degree
  int32_t altitude = 0;       // mm
  uint16_t heading = 0;       // 0.01 degree
  uint16_t hor_velocity = 0;  // cm/s
  int16_t ver_velocity = 0;   // cm/s
  uint16_t flags = 0, squawk = 0;
  uint8_t altitude_type = 0;  // 0 pressure altitude, 1 geometric
  std::string callsign;       // at most 8 characters and a terminator are sent
  uint8_t emitter_type = 0, tslc = 0;
};
struct StatusText {
  uint8_t severity = 6;
  std::string text;  // at most 50 bytes are sent
};

Bytes encode(const Heartbeat& m);
Bytes encode(const SysStatus& m);
Bytes encode(const GpsRawInt& m);
Bytes encode(const ScaledPressure& m);
Bytes encode(const Attitude& m);
Bytes encode(const GlobalPositionInt& m);
Bytes encode(const RcChannelsRaw& m);
Bytes encode(const GpsGlobalOrigin& m);
Bytes encode(const VfrHud& m);
Bytes encode(const Radio& m);
Bytes encode(const BatteryStatus& m);
Bytes encode(const AdsbVehicle& m);
Bytes encode(const StatusText& m);

}  // namespace mavlink_messages
