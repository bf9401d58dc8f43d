// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated flight controller is: a Profile of plain data (the answers to the
// identification requests, the box names, what it refuses) and the State behind its
// replies and telemetry (status, power, GPS, attitude, navigation, radio, the waypoint,
// safe-home and settings tables, the clock). Tests change any field; the replies and the
// streams read them the next time they are built.
//
// Units are those on the wire; field names say them where a mix-up is easy.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace testsupport::simfc {

using Bytes = std::vector<uint8_t>;

// MSP command numbers of the requests the simulator answers.
namespace msp {
inline constexpr uint16_t API_VERSION = 1, FC_VARIANT = 2, FC_VERSION = 3, BOARD_INFO = 4,
                          BUILD_INFO = 5, NAME = 10, NAV_POSHOLD = 12, SET_NAV_POSHOLD = 13,
                          WP_MISSION_LOAD = 18, WP_MISSION_SAVE = 19, WP_GETINFO = 20,
                          FW_CONFIG = 23, SET_FW_CONFIG = 24, FEATURE = 36, REBOOT = 68,
                          DATAFLASH_SUMMARY = 70, BLACKBOX_CONFIG = 80, IDENT = 100, STATUS = 101,
                          RAW_GPS = 106, COMP_GPS = 107, ATTITUDE = 108, ALTITUDE = 109,
                          ANALOG = 110, ACTIVEBOXES = 113, MISC = 114, BOXNAMES = 116, WP = 118,
                          NAV_STATUS = 121, NAV_CONFIG = 122, STATUS_EX = 150, SENSOR_STATUS = 151,
                          GPSSTATISTICS = 166, RADIO = 199, SET_WP = 209, SET_NAV_CONFIG = 215,
                          RTC = 246, SET_RTC = 247, EEPROM_WRITE = 250;
inline constexpr uint16_t COMMON_TZ = 0x1001, COMMON_SET_TZ = 0x1002, COMMON_SETTING = 0x1003,
                          COMMON_SET_SETTING = 0x1004, INAV_STATUS = 0x2000, ANALOG2 = 0x2002,
                          INAV_MIXER = 0x2010, BLACKBOX_CONFIGv2 = 0x201A, SAFEHOME = 0x2038,
                          SET_SAFEHOME = 0x2039;
}  // namespace msp

// Bits of the MSP sensor word.
namespace sensor {
inline constexpr uint16_t ACC = 1, BARO = 2, MAG = 4, GPS = 8, SONAR = 16, OPFLOW = 32, PITOT = 64,
                          HW_FAILURE = 0x8000;
}

// The flag of the last point of each mission segment.
inline constexpr uint8_t kLastWaypointFlag = 165;

// One waypoint record as MSP carries it (21 bytes).
struct Waypoint {
  uint8_t number = 0;
  uint8_t action = 1;        // 1 WAYPOINT, 2 POSHOLD_UNLIM, 3 POSHOLD_TIME, 4 RTH, ... 8 LAND
  int32_t lat = 0, lon = 0;  // 1e-7 degree
  int32_t alt_cm = 0;
  int16_t p1 = 0, p2 = 0, p3 = 0;
  uint8_t flag = 0;  // kLastWaypointFlag on the last point of a segment
  bool operator==(const Waypoint&) const = default;
};
Bytes encode(const Waypoint& w);
std::optional<Waypoint> decode_waypoint(std::span<const uint8_t> payload);  // 21 bytes or more

struct SafeHome {
  bool enabled = false;
  int32_t lat = 0, lon = 0;  // 1e-7 degree
  bool operator==(const SafeHome&) const = default;
};

// A named controller setting: its wire type and value.
struct Setting {
  enum class Type { u8, i8, u16, i16, u32, i32, f32 };
  Type type = Type::u8;
  double value = 0;
};
Bytes encode(const Setting& s);
size_t wire_size(Setting::Type t);

struct State {
  // STATUS, STATUS_EX, INAV_STATUS
  uint16_t cycle_time_us = 1000;
  uint16_t i2c_errors = 0;
  uint16_t sensors = sensor::ACC | sensor::BARO | sensor::MAG | sensor::GPS;
  bool armed = false;           // sets the "ARM" box and arming flag bit 2
  std::set<std::string> modes;  // further active boxes, by their BOXNAMES name
  uint32_t arming_flags = 0;    // arming blockers
  uint16_t load_percent = 12;
  uint8_t config_profile = 0, battery_profile = 0, mixer_profile = 0;

  // ANALOG, ANALOG2
  uint16_t vbat_cv = 1260;  // centivolts
  uint16_t amps_ca = 0;     // centiamperes
  uint32_t mah_drawn = 0, mwh_drawn = 0, power_mw = 0, remaining_mah = 0;
  uint8_t battery_percent = 100;
  uint16_t rssi = 1023;  // 0..1023

  // RAW_GPS, GPSSTATISTICS, COMP_GPS
  uint8_t fix = 2;  // 0 none, 1 2D, 2 3D (the firmware's numbering)
  uint8_t sats = 12;
  int32_t lat = 509530000, lon = -14260000;  // 1e-7 degree
  int16_t gps_alt_m = 52;
  uint16_t speed_cms = 0;
  uint16_t course_dd = 0;  // 0.1 degree
  uint16_t hdop = 120;     // hundredths
  struct GpsStats {
    uint16_t last_message_ms = 100;
    uint32_t errors = 0, timeouts = 0, packets = 1000;
    uint16_t hdop = 120, eph = 150, epv = 220;
  } gps_stats;
  uint16_t home_distance_m = 0;
  int16_t home_direction_deg = 0;

  // home (WP 0, LTM O, MAVLink GPS_GLOBAL_ORIGIN)
  int32_t home_lat = 509530000, home_lon = -14260000;  // 1e-7 degree
  int32_t home_alt_cm = 5200;

  // ATTITUDE, ALTITUDE
  int16_t roll_dd = 0, pitch_dd = 0;  // 0.1 degree
  int16_t heading_deg = 0;
  int32_t altitude_cm = 0;
  int16_t vario_cms = 0;

  // NAV_STATUS (and the LTM N frame)
  struct Nav {
    uint8_t mode = 0, state = 0, action = 0, wp_number = 0, error = 0;
    int16_t target_bearing = 0;
    uint8_t ltm_flags = 0;
  } nav;

  // SENSOR_STATUS: overall health, then gyro, accelerometer, compass, barometer, GPS,
  // rangefinder, pitot, optical flow (0 none, 1 OK, 2 unavailable, 3 unhealthy).
  std::array<uint8_t, 9> sensor_health{1, 1, 1, 1, 1, 1, 0, 0, 0};

  // RADIO (MSP and MAVLink)
  struct Radio {
    uint16_t rxerrors = 0, fixed_errors = 0;
    uint8_t local_rssi = 200, remote_rssi = 190, txbuf = 100, noise = 40, remote_noise = 42;
  } radio;

  // Telemetry only: LTM S and X, MAVLink HEARTBEAT, RC_CHANNELS_RAW, VFR_HUD.
  bool failsafe = false;
  uint8_t ltm_mode = 0;          // LTM flight mode (0 manual ... 21 autotune)
  uint32_t mav_custom_mode = 0;  // MAVLink HEARTBEAT custom_mode
  // The HEARTBEAT's custom_mode follows ltm_mode as INAV 7 numbers its modes by platform
  // (plane, rover and boat in the plane numbering, the rest in the copter one).
  bool mav_mode_from_ltm = false;
  uint8_t disarm_reason = 0;
  uint8_t airspeed_ms = 0;
  uint16_t throttle_percent = 0;
  std::array<uint16_t, 8> rc{1500, 1500, 1000, 1500, 1000, 1000, 1000, 1000};
  // What an ADS-B receiver on the aircraft hears: one MAVLink ADSB_VEHICLE per target and
  // round, when the stream names that message.
  struct Traffic {
    uint32_t icao = 0;
    std::string callsign;  // empty: sent without the call-sign flag
    int32_t lat = 0, lon = 0;
    int32_t altitude_mm = 0;
    uint16_t heading_cd = 0;  // 0.01 degree
    uint16_t speed_cms = 0;
  };
  std::vector<Traffic> traffic;

  // Tables. The mission in RAM is WP 1 onwards; WP 0 is the home above.
  std::vector<Waypoint> waypoints;
  std::vector<Waypoint> stored_mission;  // what WP_MISSION_SAVE keeps and _LOAD restores
  std::array<SafeHome, 8> safehomes{};
  std::map<std::string, Setting> settings;  // an unknown name gets an error reply

  // Clock: 0 seconds means "not set", which makes the program set it.
  uint32_t rtc_seconds = 0;
  uint16_t rtc_millis = 0;
  int16_t tz_offset_min = 0;

  // Configuration records, kept as their payloads.
  Bytes misc, nav_poshold, fw_config, nav_config;

  // What writes and commands did.
  int eeprom_writes = 0, mission_saves = 0, mission_loads = 0, reboots = 0;

  // WP_GETINFO's view of the mission: its point count and whether it ends a segment.
  uint8_t mission_count() const { return static_cast<uint8_t>(waypoints.size()); }
  bool mission_valid() const {
    return !waypoints.empty() && waypoints.back().flag == kLastWaypointFlag;
  }
};

// A canned answer to one request: a payload, or an error reply.
struct Reply {
  bool error = false;
  Bytes payload;
  static Reply ok(Bytes p) { return {false, std::move(p)}; }
  static Reply refused() { return {true, {}}; }
};

struct Profile {
  std::string label;  // for logs and the command line

  // IDENT
  uint8_t multiwii_version = 0, model_type = 3, ident_msp_version = 0;
  uint32_t capability = 0;
  // API_VERSION
  uint8_t msp_protocol = 0, api_major = 2, api_minor = 5;
  // FC_VARIANT, FC_VERSION
  std::string variant = "INAV";
  std::array<uint8_t, 3> version{7, 1, 0};
  // BOARD_INFO: without a board name the reply stops after the hardware revision.
  std::string board_id = "MKF7";
  uint16_t hw_revision = 0;
  std::string board_name;
  // BUILD_INFO
  std::string build_date = "Mar 12 2024", build_time = "10:20:30", build_revision = "a1b2c3d";
  // NAME
  std::string craft_name;
  // INAV_MIXER: platform 0 multirotor, 1 airplane, 2 helicopter, 3 tricopter
  uint8_t platform_type = 0;
  uint16_t mixer_preset = 0xFFFF;
  // FEATURE
  uint32_t features = 0;
  // BLACKBOX_CONFIG, BLACKBOX_CONFIGv2, DATAFLASH_SUMMARY
  bool blackbox = true;
  uint8_t blackbox_device = 1;  // 1 dataflash
  // Answers the newer blackbox question; the older one then gets four zeros ("no longer
  // supported"). Without, the newer one is refused.
  bool blackbox_v2 = false;
  uint32_t flash_sectors = 0, flash_total = 0, flash_used = 0;
  // WP_GETINFO's limit and the table's size
  uint8_t max_waypoints = 120;
  // Waypoint actions the store does not take: SET_WP acknowledges them and keeps nothing,
  // so the points after them (which no longer continue the list) are lost as well.
  std::set<uint8_t> skipped_actions;
  // BOXNAMES, in order: a box's bit in the status replies is its position.
  std::vector<std::string> boxes;
  // RAW_GPS carries the HDOP (18 bytes) or not (16 bytes).
  bool raw_gps_hdop = true;
  // Understands MSP v2 frames (alone and inside v1); without, they get no answer at all.
  bool msp_v2 = true;
  // Requests that get an error reply.
  std::set<uint16_t> refused;
  // Canned answers, taking precedence over everything else.
  std::map<uint16_t, Reply> replies;

  // The state the controller starts in.
  State state;

  // Current INAV: IDENT refused, API 2.5, 7.1.0, mixer, dataflash, 120 waypoints.
  static Profile inav7();
  // INAV 1.8.0 (set `version` for 1.8.1): IDENT answered, API 2.1, board "AFNA".
  static Profile inav18();
  // A "BTFL" controller on an API below 2.0: no navigation, no settings.
  static Profile btfl();
  // MultiWii: IDENT with the navigation bit, API_VERSION refused, no MSP v2, NAV_CONFIG.
  static Profile multiwii();
  // By name: "inav7", "inav18", "btfl", "multiwii".
  static std::optional<Profile> by_name(const std::string& name);

  // The status bits of the boxes active in `s` (ARM while armed), by BOXNAMES position.
  uint64_t box_bits(const State& s) const;
  uint32_t fc_version() const { return version[0] << 16 | version[1] << 8 | version[2]; }
};

}  // namespace testsupport::simfc
