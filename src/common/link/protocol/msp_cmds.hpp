// SPDX-License-Identifier: GPL-3.0-or-later
// MSPCmds: the one command space of every message a flight controller sends or is sent.
//
// MSP v1 and v2 commands keep their own numbers; LTM frames sit at 0x10000 plus the frame
// letter and MAVLink messages at 0x20000 plus the message id, so the frame decoders, the
// send operations and the dispatcher all switch on one number. The name table gives the
// value names ("MSP_CMDS_DATAFLASH_READ") and nicks ("dataflash-read") that log lines
// show; several names share a value and a lookup by number finds the first.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/enum_table.hpp"

// fontconfig (which GTK code includes first) defines FC_VERSION as a macro; it would rewrite
// the command of that name.
#undef FC_VERSION

enum class MSPCmds : uint32_t {
  // MSP v1: the MSP command number. Where two names share a number the first is the
  // one a lookup by number finds.
  NOOP = 0,
  API_VERSION = 1,
  FC_VARIANT = 2,
  FC_VERSION = 3,
  BOARD_INFO = 4,
  BUILD_INFO = 5,
  NAME = 10,
  NAV_POSHOLD = 12,
  SET_NAV_POSHOLD = 13,
  WP_MISSION_LOAD = 18,
  WP_MISSION_SAVE = 19,
  WP_GETINFO = 20,
  FW_CONFIG = 23,
  SET_FW_CONFIG = 24,
  MODE_RANGES = 34,
  SET_MODE_RANGE = 35,
  FEATURE = 36,
  REBOOT = 68,
  DATAFLASH_SUMMARY = 70,
  DATAFLASH_READ = 71,
  DATAFLASH_ERASE = 72,
  BLACKBOX_CONFIG = 80,
  IDENT = 100,
  STATUS = 101,
  RAW_IMU = 102,
  MOTOR = 104,
  RC = 105,
  RAW_GPS = 106,
  COMP_GPS = 107,
  ATTITUDE = 108,
  ALTITUDE = 109,
  ANALOG = 110,
  RC_TUNING = 111,
  PID = 112,
  BOX = 113,
  ACTIVEBOXES = 113,
  MISC = 114,
  BOXNAMES = 116,
  WP = 118,
  BOXIDS = 119,
  CONTROL = 120,
  NAV_STATUS = 121,
  NAV_CONFIG = 122,
  STATUS_EX = 150,
  SENSOR_STATUS = 151,
  GPSSVINFO = 164,
  GPSSTATISTICS = 166,
  RADIO = 199,
  SET_RAW_RC = 200,
  SET_PID = 202,
  SET_BOX = 203,
  SET_RC_TUNING = 204,
  ACC_CALIBRATION = 205,
  CALIBRATE_ACC = 205,
  MAG_CALIBRATION = 206,
  CALIBRATE_MAG = 206,
  SET_MISC = 207,
  SET_WP = 209,
  SELECT_SETTING = 210,
  SET_HEAD = 211,
  SET_NAV_CONFIG = 215,
  RTC = 246,
  SET_RTC = 247,
  RADAR_POS = 248,
  EEPROM_WRITE = 250,
  DEBUGMSG = 253,
  MSPV2 = 255,
  // MSP v2: the 16-bit function number.
  COMMON_TZ = 0x1001,
  COMMON_SET_TZ = 0x1002,
  COMMON_SETTING = 0x1003,
  COMMON_SET_SETTING = 0x1004,
  COMMON_SET_RADAR_POS = 0x100B,
  INAV_STATUS = 0x2000,
  ANALOG2 = 0x2002,
  INAV_MIXER = 0x2010,
  BLACKBOX_CONFIGv2 = 0x201A,
  SAFEHOME = 0x2038,
  SET_SAFEHOME = 0x2039,
  // LTM frames: LTM_BASE plus the frame letter.
  LTM_BASE = 0x10000,
  TA_FRAME = LTM_BASE + 'A',
  TG_FRAME = LTM_BASE + 'G',
  TN_FRAME = LTM_BASE + 'N',
  TO_FRAME = LTM_BASE + 'O',
  TS_FRAME = LTM_BASE + 'S',
  TX_FRAME = LTM_BASE + 'X',
  Ta_FRAME = LTM_BASE + 'a',
  Tq_FRAME = LTM_BASE + 'q',
  Tr_FRAME = LTM_BASE + 'r',
  Tx_FRAME = LTM_BASE + 'x',
  // MAVLink messages: MAV_BASE plus the message id. A message without a name here still
  // arrives as MAV_BASE + id.
  MAV_BASE = 0x20000,
  MAVLINK_MSG_ID_HEARTBEAT = MAV_BASE + 0,
  MAVLINK_MSG_ID_SYS_STATUS = MAV_BASE + 1,
  MAVLINK_MSG_GPS_RAW_INT = MAV_BASE + 24,
  MAVLINK_MSG_SCALED_PRESSURE = MAV_BASE + 29,
  MAVLINK_MSG_ATTITUDE = MAV_BASE + 30,
  MAVLINK_MSG_GPS_GLOBAL_INT = MAV_BASE + 33,
  MAVLINK_MSG_RC_CHANNELS_RAW = MAV_BASE + 35,
  MAVLINK_MSG_GPS_GLOBAL_ORIGIN = MAV_BASE + 49,
  MAVLINK_MSG_ID_DATA_REQUEST = MAV_BASE + 66,
  MAVLINK_MSG_VFR_HUD = MAV_BASE + 74,
  MAVLINK_MSG_ID_RADIO_STATUS = MAV_BASE + 109,
  MAVLINK_MSG_BATTERY_STATUS = MAV_BASE + 147,
  MAVLINK_MSG_ID_RADIO = MAV_BASE + 166,
  MAVLINK_MSG_ID_OWNSHIP = MAV_BASE + 202,
  MAVLINK_MSG_ID_STATUS = MAV_BASE + 203,
  MAVLINK_MSG_ID_TRAFFIC_REPORT = MAV_BASE + 246,
  MAVLINK_MSG_STATUSTEXT = MAV_BASE + 253,
  // Internal codes.
  INFO_WP = 0x30000,  // reserved; nothing emits it
  INVALID = 0xFFFFF,  // no command
};

template <>
struct EnumTraits<MSPCmds> {
  using E = MSPCmds;
  static constexpr EnumEntry<E> entries[] = {
      {E::NOOP, "MSP_CMDS_NOOP", "noop"},
      {E::API_VERSION, "MSP_CMDS_API_VERSION", "api-version"},
      {E::FC_VARIANT, "MSP_CMDS_FC_VARIANT", "fc-variant"},
      {E::FC_VERSION, "MSP_CMDS_FC_VERSION", "fc-version"},
      {E::BOARD_INFO, "MSP_CMDS_BOARD_INFO", "board-info"},
      {E::BUILD_INFO, "MSP_CMDS_BUILD_INFO", "build-info"},
      {E::NAME, "MSP_CMDS_NAME", "name"},
      {E::NAV_POSHOLD, "MSP_CMDS_NAV_POSHOLD", "nav-poshold"},
      {E::SET_NAV_POSHOLD, "MSP_CMDS_SET_NAV_POSHOLD", "set-nav-poshold"},
      {E::WP_MISSION_LOAD, "MSP_CMDS_WP_MISSION_LOAD", "wp-mission-load"},
      {E::WP_MISSION_SAVE, "MSP_CMDS_WP_MISSION_SAVE", "wp-mission-save"},
      {E::WP_GETINFO, "MSP_CMDS_WP_GETINFO", "wp-getinfo"},
      {E::FW_CONFIG, "MSP_CMDS_FW_CONFIG", "fw-config"},
      {E::SET_FW_CONFIG, "MSP_CMDS_SET_FW_CONFIG", "set-fw-config"},
      {E::MODE_RANGES, "MSP_CMDS_MODE_RANGES", "mode-ranges"},
      {E::SET_MODE_RANGE, "MSP_CMDS_SET_MODE_RANGE", "set-mode-range"},
      {E::FEATURE, "MSP_CMDS_FEATURE", "feature"},
      {E::REBOOT, "MSP_CMDS_REBOOT", "reboot"},
      {E::DATAFLASH_SUMMARY, "MSP_CMDS_DATAFLASH_SUMMARY", "dataflash-summary"},
      {E::DATAFLASH_READ, "MSP_CMDS_DATAFLASH_READ", "dataflash-read"},
      {E::DATAFLASH_ERASE, "MSP_CMDS_DATAFLASH_ERASE", "dataflash-erase"},
      {E::BLACKBOX_CONFIG, "MSP_CMDS_BLACKBOX_CONFIG", "blackbox-config"},
      {E::IDENT, "MSP_CMDS_IDENT", "ident"},
      {E::STATUS, "MSP_CMDS_STATUS", "status"},
      {E::RAW_IMU, "MSP_CMDS_RAW_IMU", "raw-imu"},
      {E::MOTOR, "MSP_CMDS_MOTOR", "motor"},
      {E::RC, "MSP_CMDS_RC", "rc"},
      {E::RAW_GPS, "MSP_CMDS_RAW_GPS", "raw-gps"},
      {E::COMP_GPS, "MSP_CMDS_COMP_GPS", "comp-gps"},
      {E::ATTITUDE, "MSP_CMDS_ATTITUDE", "attitude"},
      {E::ALTITUDE, "MSP_CMDS_ALTITUDE", "altitude"},
      {E::ANALOG, "MSP_CMDS_ANALOG", "analog"},
      {E::RC_TUNING, "MSP_CMDS_RC_TUNING", "rc-tuning"},
      {E::PID, "MSP_CMDS_PID", "pid"},
      {E::BOX, "MSP_CMDS_BOX", "box"},
      {E::ACTIVEBOXES, "MSP_CMDS_ACTIVEBOXES", "activeboxes"},
      {E::MISC, "MSP_CMDS_MISC", "misc"},
      {E::BOXNAMES, "MSP_CMDS_BOXNAMES", "boxnames"},
      {E::WP, "MSP_CMDS_WP", "wp"},
      {E::BOXIDS, "MSP_CMDS_BOXIDS", "boxids"},
      {E::CONTROL, "MSP_CMDS_CONTROL", "control"},
      {E::NAV_STATUS, "MSP_CMDS_NAV_STATUS", "nav-status"},
      {E::NAV_CONFIG, "MSP_CMDS_NAV_CONFIG", "nav-config"},
      {E::STATUS_EX, "MSP_CMDS_STATUS_EX", "status-ex"},
      {E::SENSOR_STATUS, "MSP_CMDS_SENSOR_STATUS", "sensor-status"},
      {E::GPSSVINFO, "MSP_CMDS_GPSSVINFO", "gpssvinfo"},
      {E::GPSSTATISTICS, "MSP_CMDS_GPSSTATISTICS", "gpsstatistics"},
      {E::RADIO, "MSP_CMDS_RADIO", "radio"},
      {E::SET_RAW_RC, "MSP_CMDS_SET_RAW_RC", "set-raw-rc"},
      {E::SET_PID, "MSP_CMDS_SET_PID", "set-pid"},
      {E::SET_BOX, "MSP_CMDS_SET_BOX", "set-box"},
      {E::SET_RC_TUNING, "MSP_CMDS_SET_RC_TUNING", "set-rc-tuning"},
      {E::ACC_CALIBRATION, "MSP_CMDS_ACC_CALIBRATION", "acc-calibration"},
      {E::CALIBRATE_ACC, "MSP_CMDS_CALIBRATE_ACC", "calibrate-acc"},
      {E::MAG_CALIBRATION, "MSP_CMDS_MAG_CALIBRATION", "mag-calibration"},
      {E::CALIBRATE_MAG, "MSP_CMDS_CALIBRATE_MAG", "calibrate-mag"},
      {E::SET_MISC, "MSP_CMDS_SET_MISC", "set-misc"},
      {E::SET_WP, "MSP_CMDS_SET_WP", "set-wp"},
      {E::SELECT_SETTING, "MSP_CMDS_SELECT_SETTING", "select-setting"},
      {E::SET_HEAD, "MSP_CMDS_SET_HEAD", "set-head"},
      {E::SET_NAV_CONFIG, "MSP_CMDS_SET_NAV_CONFIG", "set-nav-config"},
      {E::RTC, "MSP_CMDS_RTC", "rtc"},
      {E::SET_RTC, "MSP_CMDS_SET_RTC", "set-rtc"},
      {E::RADAR_POS, "MSP_CMDS_RADAR_POS", "radar-pos"},
      {E::EEPROM_WRITE, "MSP_CMDS_EEPROM_WRITE", "eeprom-write"},
      {E::DEBUGMSG, "MSP_CMDS_DEBUGMSG", "debugmsg"},
      {E::MSPV2, "MSP_CMDS_MSPV2", "mspv2"},
      {E::COMMON_TZ, "MSP_CMDS_COMMON_TZ", "common-tz"},
      {E::COMMON_SET_TZ, "MSP_CMDS_COMMON_SET_TZ", "common-set-tz"},
      {E::COMMON_SETTING, "MSP_CMDS_COMMON_SETTING", "common-setting"},
      {E::COMMON_SET_SETTING, "MSP_CMDS_COMMON_SET_SETTING", "common-set-setting"},
      {E::COMMON_SET_RADAR_POS, "MSP_CMDS_COMMON_SET_RADAR_POS", "common-set-radar-pos"},
      {E::INAV_STATUS, "MSP_CMDS_INAV_STATUS", "inav-status"},
      {E::ANALOG2, "MSP_CMDS_ANALOG2", "analog2"},
      {E::INAV_MIXER, "MSP_CMDS_INAV_MIXER", "inav-mixer"},
      {E::BLACKBOX_CONFIGv2, "MSP_CMDS_BLACKBOX_CONFIGv2", "blackbox-configv2"},
      {E::SAFEHOME, "MSP_CMDS_SAFEHOME", "safehome"},
      {E::SET_SAFEHOME, "MSP_CMDS_SET_SAFEHOME", "set-safehome"},
      {E::LTM_BASE, "MSP_CMDS_LTM_BASE", "ltm-base"},
      {E::TA_FRAME, "MSP_CMDS_TA_FRAME", "ta-frame"},
      {E::TG_FRAME, "MSP_CMDS_TG_FRAME", "tg-frame"},
      {E::TN_FRAME, "MSP_CMDS_TN_FRAME", "tn-frame"},
      {E::TO_FRAME, "MSP_CMDS_TO_FRAME", "to-frame"},
      {E::TS_FRAME, "MSP_CMDS_TS_FRAME", "ts-frame"},
      {E::TX_FRAME, "MSP_CMDS_TX_FRAME", "tx-frame"},
      {E::Ta_FRAME, "MSP_CMDS_Ta_FRAME", "ta-frame"},
      {E::Tq_FRAME, "MSP_CMDS_Tq_FRAME", "tq-frame"},
      {E::Tr_FRAME, "MSP_CMDS_Tr_FRAME", "tr-frame"},
      {E::Tx_FRAME, "MSP_CMDS_Tx_FRAME", "tx-frame"},
      {E::MAV_BASE, "MSP_CMDS_MAV_BASE", "mav-base"},
      {E::MAVLINK_MSG_ID_HEARTBEAT, "MSP_CMDS_MAVLINK_MSG_ID_HEARTBEAT",
       "mavlink-msg-id-heartbeat"},
      {E::MAVLINK_MSG_ID_SYS_STATUS, "MSP_CMDS_MAVLINK_MSG_ID_SYS_STATUS",
       "mavlink-msg-id-sys-status"},
      {E::MAVLINK_MSG_GPS_RAW_INT, "MSP_CMDS_MAVLINK_MSG_GPS_RAW_INT", "mavlink-msg-gps-raw-int"},
      {E::MAVLINK_MSG_SCALED_PRESSURE, "MSP_CMDS_MAVLINK_MSG_SCALED_PRESSURE",
       "mavlink-msg-scaled-pressure"},
      {E::MAVLINK_MSG_ATTITUDE, "MSP_CMDS_MAVLINK_MSG_ATTITUDE", "mavlink-msg-attitude"},
      {E::MAVLINK_MSG_GPS_GLOBAL_INT, "MSP_CMDS_MAVLINK_MSG_GPS_GLOBAL_INT",
       "mavlink-msg-gps-global-int"},
      {E::MAVLINK_MSG_RC_CHANNELS_RAW, "MSP_CMDS_MAVLINK_MSG_RC_CHANNELS_RAW",
       "mavlink-msg-rc-channels-raw"},
      {E::MAVLINK_MSG_GPS_GLOBAL_ORIGIN, "MSP_CMDS_MAVLINK_MSG_GPS_GLOBAL_ORIGIN",
       "mavlink-msg-gps-global-origin"},
      {E::MAVLINK_MSG_ID_DATA_REQUEST, "MSP_CMDS_MAVLINK_MSG_ID_DATA_REQUEST",
       "mavlink-msg-id-data-request"},
      {E::MAVLINK_MSG_VFR_HUD, "MSP_CMDS_MAVLINK_MSG_VFR_HUD", "mavlink-msg-vfr-hud"},
      {E::MAVLINK_MSG_ID_RADIO_STATUS, "MSP_CMDS_MAVLINK_MSG_ID_RADIO_STATUS",
       "mavlink-msg-id-radio-status"},
      {E::MAVLINK_MSG_BATTERY_STATUS, "MSP_CMDS_MAVLINK_MSG_BATTERY_STATUS",
       "mavlink-msg-battery-status"},
      {E::MAVLINK_MSG_ID_RADIO, "MSP_CMDS_MAVLINK_MSG_ID_RADIO", "mavlink-msg-id-radio"},
      {E::MAVLINK_MSG_ID_OWNSHIP, "MSP_CMDS_MAVLINK_MSG_ID_OWNSHIP", "mavlink-msg-id-ownship"},
      {E::MAVLINK_MSG_ID_STATUS, "MSP_CMDS_MAVLINK_MSG_ID_STATUS", "mavlink-msg-id-status"},
      {E::MAVLINK_MSG_ID_TRAFFIC_REPORT, "MSP_CMDS_MAVLINK_MSG_ID_TRAFFIC_REPORT",
       "mavlink-msg-id-traffic-report"},
      {E::MAVLINK_MSG_STATUSTEXT, "MSP_CMDS_MAVLINK_MSG_STATUSTEXT", "mavlink-msg-statustext"},
      {E::INFO_WP, "MSP_CMDS_INFO_WP", "info-wp"},
      {E::INVALID, "MSP_CMDS_INVALID", "invalid"},
  };
};

namespace mspcmds {

inline constexpr uint32_t LTM_BASE = 0x10000;
inline constexpr uint32_t MAV_BASE = 0x20000;
inline constexpr uint32_t RANGE_MASK = 0xF0000;

constexpr uint32_t code(MSPCmds c) { return static_cast<uint32_t>(c); }

// The code of an LTM frame letter and of a MAVLink message id.
constexpr MSPCmds ltm(uint8_t letter) { return static_cast<MSPCmds>(LTM_BASE + letter); }
constexpr MSPCmds mav(uint32_t msgid) { return static_cast<MSPCmds>(MAV_BASE + msgid); }

constexpr bool is_ltm(MSPCmds c) { return (code(c) & RANGE_MASK) == LTM_BASE; }
constexpr bool is_mav(MSPCmds c) { return (code(c) & RANGE_MASK) == MAV_BASE; }
// MSP v1 and v2 commands are the codes below the LTM range.
constexpr bool is_msp(MSPCmds c) { return code(c) < LTM_BASE; }

// The frame letter of an LTM code, the message id of a MAVLink code.
constexpr uint8_t ltm_letter(MSPCmds c) { return static_cast<uint8_t>(code(c) - LTM_BASE); }
constexpr uint32_t mav_id(MSPCmds c) { return code(c) - MAV_BASE; }

// The value name and nick of a code, "" for a code without one (an unnamed MAVLink
// message). The views always end in a NUL, so .data() may go to a "%s" of a log line.
constexpr std::string_view name(MSPCmds c) {
  auto n = enums::name(c);
  return n.empty() ? std::string_view("") : n;
}
constexpr std::string_view nick(MSPCmds c) {
  auto n = enums::nick(c);
  return n.empty() ? std::string_view("") : n;
}

}  // namespace mspcmds
