// SPDX-License-Identifier: GPL-3.0-or-later
// The MAVLink enumerations the program names: the message ids it handles, the
// SYS_STATUS sensor bits, vehicle types, autopilots and HEARTBEAT mode flags.
//
// Values follow the MAVLink common message set. Value names are the type's prefix and
// the MAVLink word (MAV_TYPE_FIXED_WING, nick "fixed-wing").
#pragma once

#include <cstdint>

#include "base/enum_table.hpp"

// Message ids the main application handles.
enum class MavCmds : uint32_t {
  // Zero is a real message id, so it cannot stand for "no message". mav::crc_lookup treats it
  // apart from its table for this reason.
  MAVLINK_MSG_ID_HEARTBEAT = 0,
  MAVLINK_MSG_ID_SYS_STATUS = 1,
  MAVLINK_MSG_GPS_RAW_INT = 24,
  MAVLINK_MSG_SCALED_PRESSURE = 29,
  MAVLINK_MSG_ATTITUDE = 30,
  // Its payload record is MavMAVLINK_GPS_GLOBAL_INT, a fused position with height and velocity,
  // while GPS_RAW_INT (24) carries the receiver's own fix.
  MAVLINK_MSG_GPS_GLOBAL_INT = 33,
  // The payload record for this id is MavMAVLINK_RC_CHANNELS, without RAW in its name. MAVLink's
  // own RC_CHANNELS is another message, 65, with a different layout.
  MAVLINK_MSG_RC_CHANNELS_RAW = 35,
  MAVLINK_MSG_GPS_GLOBAL_ORIGIN = 49,
  MAVLINK_MSG_VFR_HUD = 74,
  MAVLINK_MSG_BATTERY_STATUS = 147,
  MAVLINK_MSG_ID_RADIO = 166,
  // The highest id in the list. All of them are below 256, so each fits the one-byte id of a
  // MAVLink v1 frame as well as the three-byte id of v2.
  MAVLINK_MSG_STATUSTEXT = 253,
};

// SYS_STATUS sensor bits. C++ names drop the common MAV_SYS_STATUS_ head, since some
// words start with a digit.
enum class MavSYS_STATUS_SENSOR : uint32_t {
  // Each value up to TERRAIN is one bit, to be tested with a bitwise and against the present,
  // enabled and health words of MavMAVLINK_SYS_STATUS. A word of 0x2F, for instance, holds gyro,
  // accelerometer, magnetometer, absolute pressure and GPS.
  SENSOR_3D_GYRO = 0x1,
  SENSOR_3D_ACCEL = 0x2,
  SENSOR_3D_MAG = 0x4,
  SENSOR_ABSOLUTE_PRESSURE = 0x8,
  SENSOR_DIFFERENTIAL_PRESSURE = 0x10,
  SENSOR_GPS = 0x20,
  SENSOR_OPTICAL_FLOW = 0x40,
  SENSOR_VISION_POSITION = 0x80,
  SENSOR_LASER_POSITION = 0x100,
  SENSOR_EXTERNAL_GROUND_TRUTH = 0x200,
  // From here to SENSOR_MOTOR_OUTPUTS the bits stand for control functions and outputs rather than
  // measuring devices, although the names keep the SENSOR_ word.
  SENSOR_ANGULAR_RATE_CONTROL = 0x400,
  SENSOR_ATTITUDE_STABILIZATION = 0x800,
  SENSOR_YAW_POSITION = 0x1000,
  SENSOR_Z_ALTITUDE_CONTROL = 0x2000,
  SENSOR_XY_POSITION_CONTROL = 0x4000,
  SENSOR_MOTOR_OUTPUTS = 0x8000,
  SENSOR_RC_RECEIVER = 0x10000,
  // The second units have bits of their own, so a failed second gyro shows here and leaves the bit
  // of SENSOR_3D_GYRO alone.
  SENSOR_3D_GYRO2 = 0x20000,
  SENSOR_3D_ACCEL2 = 0x40000,
  SENSOR_3D_MAG2 = 0x80000,
  // This bit and the next two have no SENSOR_ word in their names, and their rows in the traits
  // table follow suit.
  GEOFENCE = 0x100000,
  AHRS = 0x200000,
  TERRAIN = 0x400000,
  // One more than the last bit, not a bit itself. Used as a mask it would match both TERRAIN and
  // SENSOR_3D_GYRO, so keep it out of loops over the bits.
  SENSOR_ENUM_END = 0x400001,
};

// Vehicle type as sent in the type byte of HEARTBEAT. mav::mav2mw turns these numbers into model
// types by position, so the values must stay as they are: FIXED_WING gives 8 and QUADROTOR gives
// 3.
enum class MavTYPE : uint32_t {
  GENERIC = 0,
  FIXED_WING = 1,
  QUADROTOR = 2,
  COAXIAL = 3,
  HELICOPTER = 4,
  ANTENNA_TRACKER = 5,
  // A ground station, not an aircraft. mav::mav2mw does not single it out: 6 gives 3, the same as
  // a quadrotor.
  GCS = 6,
  AIRSHIP = 7,
  FREE_BALLOON = 8,
  ROCKET = 9,
  GROUND_ROVER = 10,
  SURFACE_BOAT = 11,
  SUBMARINE = 12,
  // Types 13, 14 and 15 have model types of their own in mav::mav2mw: 10, 11 and 1.
  HEXAROTOR = 13,
  OCTOROTOR = 14,
  TRICOPTER = 15,
  // The first type past the end of the mav::mav2mw table. This one and those after it, the VTOL
  // types included, give the quadrotor model, 3.
  FLAPPING_WING = 16,
  KITE = 17,
  ONBOARD_CONTROLLER = 18,
  VTOL_DUOROTOR = 19,
  VTOL_QUADROTOR = 20,
  VTOL_RESERVED1 = 21,
  VTOL_RESERVED2 = 22,
  VTOL_RESERVED3 = 23,
  VTOL_RESERVED4 = 24,
  VTOL_RESERVED5 = 25,
  GIMBAL = 26,
  // One past the last named type; it has to move if a type is added before it.
  ENUM_END = 27,
};

// The autopilot byte of HEARTBEAT. It matters beyond display because MAVLink leaves the meaning of
// custom_mode to the autopilot, so the same mode number can differ between two of these.
enum class MavAUTOPILOT : uint32_t {
  GENERIC = 0,
  PIXHAWK = 1,
  SLUGS = 2,
  ARDUPILOTMEGA = 3,
  OPENPILOT = 4,
  GENERIC_WAYPOINTS_ONLY = 5,
  GENERIC_WAYPOINTS_AND_SIMPLE_NAVIGATION_ONLY = 6,
  GENERIC_MISSION_FULL = 7,
  // Sent by MAVLink components that are not flight controllers, such as a ground station, so it is
  // a normal value to receive and not a sign of a broken frame.
  INVALID = 8,
  PPZ = 9,
  UDB = 10,
  FP = 11,
  PX4 = 12,
  SMACCMPILOT = 13,
  AUTOQUAD = 14,
  ARMAZILA = 15,
  AEROB = 16,
  ASLUAV = 17,
  // An end marker, one past ASLUAV, and not an autopilot.
  ENUM_END = 18,
};

// HEARTBEAT base_mode bits.
enum class MavMODE_FLAG : uint32_t {
  // Says that custom_mode in the same HEARTBEAT carries a mode. The values up to SAFETY_ARMED are
  // single bits that are sent together, so test them with a mask and not by equality.
  CUSTOM_MODE_ENABLED = 1,
  TEST_ENABLED = 2,
  AUTO_ENABLED = 4,
  GUIDED_ENABLED = 8,
  STABILIZE_ENABLED = 16,
  HIL_ENABLED = 32,
  MANUAL_INPUT_ENABLED = 64,
  // The top bit of the base_mode byte, which tells armed from disarmed whatever the other bits
  // say.
  SAFETY_ARMED = 128,
  // Not a flag. It equals SAFETY_ARMED plus CUSTOM_MODE_ENABLED (128 + 1), so a real base_mode can
  // have this very value.
  ENUM_END = 129,
};

// Pairs each id with its full name and its short name. The rows are written by hand, so a new
// MavCmds value needs a row here too.
template <>
struct EnumTraits<MavCmds> {
  using E = MavCmds;
  static constexpr EnumEntry<E> entries[] = {
      {E::MAVLINK_MSG_ID_HEARTBEAT, "MAV_CMDS_MAVLINK_MSG_ID_HEARTBEAT",
       "mavlink-msg-id-heartbeat"},
      {E::MAVLINK_MSG_ID_SYS_STATUS, "MAV_CMDS_MAVLINK_MSG_ID_SYS_STATUS",
       "mavlink-msg-id-sys-status"},
      {E::MAVLINK_MSG_GPS_RAW_INT, "MAV_CMDS_MAVLINK_MSG_GPS_RAW_INT", "mavlink-msg-gps-raw-int"},
      {E::MAVLINK_MSG_SCALED_PRESSURE, "MAV_CMDS_MAVLINK_MSG_SCALED_PRESSURE",
       "mavlink-msg-scaled-pressure"},
      {E::MAVLINK_MSG_ATTITUDE, "MAV_CMDS_MAVLINK_MSG_ATTITUDE", "mavlink-msg-attitude"},
      {E::MAVLINK_MSG_GPS_GLOBAL_INT, "MAV_CMDS_MAVLINK_MSG_GPS_GLOBAL_INT",
       "mavlink-msg-gps-global-int"},
      {E::MAVLINK_MSG_RC_CHANNELS_RAW, "MAV_CMDS_MAVLINK_MSG_RC_CHANNELS_RAW",
       "mavlink-msg-rc-channels-raw"},
      {E::MAVLINK_MSG_GPS_GLOBAL_ORIGIN, "MAV_CMDS_MAVLINK_MSG_GPS_GLOBAL_ORIGIN",
       "mavlink-msg-gps-global-origin"},
      {E::MAVLINK_MSG_VFR_HUD, "MAV_CMDS_MAVLINK_MSG_VFR_HUD", "mavlink-msg-vfr-hud"},
      {E::MAVLINK_MSG_BATTERY_STATUS, "MAV_CMDS_MAVLINK_MSG_BATTERY_STATUS",
       "mavlink-msg-battery-status"},
      {E::MAVLINK_MSG_ID_RADIO, "MAV_CMDS_MAVLINK_MSG_ID_RADIO", "mavlink-msg-id-radio"},
      {E::MAVLINK_MSG_STATUSTEXT, "MAV_CMDS_MAVLINK_MSG_STATUSTEXT", "mavlink-msg-statustext"},
  };
};

template <>
struct EnumTraits<MavSYS_STATUS_SENSOR> {
  using E = MavSYS_STATUS_SENSOR;
  // The full names put back the MAV_SYS_STATUS_ head that the C++ names drop, while the short
  // names leave out the "sensor" word as well: SENSOR_3D_GYRO is "3d-gyro". An edit to one
  // spelling must not be copied blindly to the others.
  static constexpr EnumEntry<E> entries[] = {
      {E::SENSOR_3D_GYRO, "MAV_SYS_STATUS_SENSOR_3D_GYRO", "3d-gyro"},
      {E::SENSOR_3D_ACCEL, "MAV_SYS_STATUS_SENSOR_3D_ACCEL", "3d-accel"},
      {E::SENSOR_3D_MAG, "MAV_SYS_STATUS_SENSOR_3D_MAG", "3d-mag"},
      {E::SENSOR_ABSOLUTE_PRESSURE, "MAV_SYS_STATUS_SENSOR_ABSOLUTE_PRESSURE", "absolute-pressure"},
      {E::SENSOR_DIFFERENTIAL_PRESSURE, "MAV_SYS_STATUS_SENSOR_DIFFERENTIAL_PRESSURE",
       "differential-pressure"},
      {E::SENSOR_GPS, "MAV_SYS_STATUS_SENSOR_GPS", "gps"},
      {E::SENSOR_OPTICAL_FLOW, "MAV_SYS_STATUS_SENSOR_OPTICAL_FLOW", "optical-flow"},
      {E::SENSOR_VISION_POSITION, "MAV_SYS_STATUS_SENSOR_VISION_POSITION", "vision-position"},
      {E::SENSOR_LASER_POSITION, "MAV_SYS_STATUS_SENSOR_LASER_POSITION", "laser-position"},
      {E::SENSOR_EXTERNAL_GROUND_TRUTH, "MAV_SYS_STATUS_SENSOR_EXTERNAL_GROUND_TRUTH",
       "external-ground-truth"},
      {E::SENSOR_ANGULAR_RATE_CONTROL, "MAV_SYS_STATUS_SENSOR_ANGULAR_RATE_CONTROL",
       "angular-rate-control"},
      {E::SENSOR_ATTITUDE_STABILIZATION, "MAV_SYS_STATUS_SENSOR_ATTITUDE_STABILIZATION",
       "attitude-stabilization"},
      {E::SENSOR_YAW_POSITION, "MAV_SYS_STATUS_SENSOR_YAW_POSITION", "yaw-position"},
      {E::SENSOR_Z_ALTITUDE_CONTROL, "MAV_SYS_STATUS_SENSOR_Z_ALTITUDE_CONTROL",
       "z-altitude-control"},
      {E::SENSOR_XY_POSITION_CONTROL, "MAV_SYS_STATUS_SENSOR_XY_POSITION_CONTROL",
       "xy-position-control"},
      {E::SENSOR_MOTOR_OUTPUTS, "MAV_SYS_STATUS_SENSOR_MOTOR_OUTPUTS", "motor-outputs"},
      {E::SENSOR_RC_RECEIVER, "MAV_SYS_STATUS_SENSOR_RC_RECEIVER", "rc-receiver"},
      {E::SENSOR_3D_GYRO2, "MAV_SYS_STATUS_SENSOR_3D_GYRO2", "3d-gyro2"},
      {E::SENSOR_3D_ACCEL2, "MAV_SYS_STATUS_SENSOR_3D_ACCEL2", "3d-accel2"},
      {E::SENSOR_3D_MAG2, "MAV_SYS_STATUS_SENSOR_3D_MAG2", "3d-mag2"},
      {E::GEOFENCE, "MAV_SYS_STATUS_GEOFENCE", "geofence"},
      {E::AHRS, "MAV_SYS_STATUS_AHRS", "ahrs"},
      {E::TERRAIN, "MAV_SYS_STATUS_TERRAIN", "terrain"},
      {E::SENSOR_ENUM_END, "MAV_SYS_STATUS_SENSOR_ENUM_END", "enum-end"},
  };
};

template <>
struct EnumTraits<MavTYPE> {
  using E = MavTYPE;
  // Short names are unique only within one type: "generic" and "enum-end" also occur in the
  // MavAUTOPILOT table, so a name means nothing without its enum.
  static constexpr EnumEntry<E> entries[] = {
      {E::GENERIC, "MAV_TYPE_GENERIC", "generic"},
      {E::FIXED_WING, "MAV_TYPE_FIXED_WING", "fixed-wing"},
      {E::QUADROTOR, "MAV_TYPE_QUADROTOR", "quadrotor"},
      {E::COAXIAL, "MAV_TYPE_COAXIAL", "coaxial"},
      {E::HELICOPTER, "MAV_TYPE_HELICOPTER", "helicopter"},
      {E::ANTENNA_TRACKER, "MAV_TYPE_ANTENNA_TRACKER", "antenna-tracker"},
      {E::GCS, "MAV_TYPE_GCS", "gcs"},
      {E::AIRSHIP, "MAV_TYPE_AIRSHIP", "airship"},
      {E::FREE_BALLOON, "MAV_TYPE_FREE_BALLOON", "free-balloon"},
      {E::ROCKET, "MAV_TYPE_ROCKET", "rocket"},
      {E::GROUND_ROVER, "MAV_TYPE_GROUND_ROVER", "ground-rover"},
      {E::SURFACE_BOAT, "MAV_TYPE_SURFACE_BOAT", "surface-boat"},
      {E::SUBMARINE, "MAV_TYPE_SUBMARINE", "submarine"},
      {E::HEXAROTOR, "MAV_TYPE_HEXAROTOR", "hexarotor"},
      {E::OCTOROTOR, "MAV_TYPE_OCTOROTOR", "octorotor"},
      {E::TRICOPTER, "MAV_TYPE_TRICOPTER", "tricopter"},
      {E::FLAPPING_WING, "MAV_TYPE_FLAPPING_WING", "flapping-wing"},
      {E::KITE, "MAV_TYPE_KITE", "kite"},
      {E::ONBOARD_CONTROLLER, "MAV_TYPE_ONBOARD_CONTROLLER", "onboard-controller"},
      {E::VTOL_DUOROTOR, "MAV_TYPE_VTOL_DUOROTOR", "vtol-duorotor"},
      {E::VTOL_QUADROTOR, "MAV_TYPE_VTOL_QUADROTOR", "vtol-quadrotor"},
      {E::VTOL_RESERVED1, "MAV_TYPE_VTOL_RESERVED1", "vtol-reserved1"},
      {E::VTOL_RESERVED2, "MAV_TYPE_VTOL_RESERVED2", "vtol-reserved2"},
      {E::VTOL_RESERVED3, "MAV_TYPE_VTOL_RESERVED3", "vtol-reserved3"},
      {E::VTOL_RESERVED4, "MAV_TYPE_VTOL_RESERVED4", "vtol-reserved4"},
      {E::VTOL_RESERVED5, "MAV_TYPE_VTOL_RESERVED5", "vtol-reserved5"},
      {E::GIMBAL, "MAV_TYPE_GIMBAL", "gimbal"},
      {E::ENUM_END, "MAV_TYPE_ENUM_END", "enum-end"},
  };
};

template <>
struct EnumTraits<MavAUTOPILOT> {
  using E = MavAUTOPILOT;
  // Here the C++ names are the full names without their MAV_AUTOPILOT_ prefix, and the short names
  // are the same words in lower case with hyphens.
  static constexpr EnumEntry<E> entries[] = {
      {E::GENERIC, "MAV_AUTOPILOT_GENERIC", "generic"},
      {E::PIXHAWK, "MAV_AUTOPILOT_PIXHAWK", "pixhawk"},
      {E::SLUGS, "MAV_AUTOPILOT_SLUGS", "slugs"},
      {E::ARDUPILOTMEGA, "MAV_AUTOPILOT_ARDUPILOTMEGA", "ardupilotmega"},
      {E::OPENPILOT, "MAV_AUTOPILOT_OPENPILOT", "openpilot"},
      {E::GENERIC_WAYPOINTS_ONLY, "MAV_AUTOPILOT_GENERIC_WAYPOINTS_ONLY", "generic-waypoints-only"},
      {E::GENERIC_WAYPOINTS_AND_SIMPLE_NAVIGATION_ONLY,
       "MAV_AUTOPILOT_GENERIC_WAYPOINTS_AND_SIMPLE_NAVIGATION_ONLY",
       "generic-waypoints-and-simple-navigation-only"},
      {E::GENERIC_MISSION_FULL, "MAV_AUTOPILOT_GENERIC_MISSION_FULL", "generic-mission-full"},
      {E::INVALID, "MAV_AUTOPILOT_INVALID", "invalid"},
      {E::PPZ, "MAV_AUTOPILOT_PPZ", "ppz"},
      {E::UDB, "MAV_AUTOPILOT_UDB", "udb"},
      {E::FP, "MAV_AUTOPILOT_FP", "fp"},
      {E::PX4, "MAV_AUTOPILOT_PX4", "px4"},
      {E::SMACCMPILOT, "MAV_AUTOPILOT_SMACCMPILOT", "smaccmpilot"},
      {E::AUTOQUAD, "MAV_AUTOPILOT_AUTOQUAD", "autoquad"},
      {E::ARMAZILA, "MAV_AUTOPILOT_ARMAZILA", "armazila"},
      {E::AEROB, "MAV_AUTOPILOT_AEROB", "aerob"},
      {E::ASLUAV, "MAV_AUTOPILOT_ASLUAV", "asluav"},
      {E::ENUM_END, "MAV_AUTOPILOT_ENUM_END", "enum-end"},
  };
};

template <>
struct EnumTraits<MavMODE_FLAG> {
  using E = MavMODE_FLAG;
  // Each row names one value, not a combination. A base_mode of 0x51 has no row and must first be
  // split into custom-mode-enabled (1), stabilize-enabled (16) and manual-input-enabled (64).
  static constexpr EnumEntry<E> entries[] = {
      {E::CUSTOM_MODE_ENABLED, "MAV_MODE_FLAG_CUSTOM_MODE_ENABLED", "custom-mode-enabled"},
      {E::TEST_ENABLED, "MAV_MODE_FLAG_TEST_ENABLED", "test-enabled"},
      {E::AUTO_ENABLED, "MAV_MODE_FLAG_AUTO_ENABLED", "auto-enabled"},
      {E::GUIDED_ENABLED, "MAV_MODE_FLAG_GUIDED_ENABLED", "guided-enabled"},
      {E::STABILIZE_ENABLED, "MAV_MODE_FLAG_STABILIZE_ENABLED", "stabilize-enabled"},
      {E::HIL_ENABLED, "MAV_MODE_FLAG_HIL_ENABLED", "hil-enabled"},
      {E::MANUAL_INPUT_ENABLED, "MAV_MODE_FLAG_MANUAL_INPUT_ENABLED", "manual-input-enabled"},
      {E::SAFETY_ARMED, "MAV_MODE_FLAG_SAFETY_ARMED", "safety-armed"},
      {E::ENUM_END, "MAV_MODE_FLAG_ENUM_END", "enum-end"},
  };
};
