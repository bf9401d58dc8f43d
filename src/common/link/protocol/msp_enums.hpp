// SPDX-License-Identifier: GPL-3.0-or-later
// The enumerations that name lengths, bits and codes inside MSP and LTM payloads.
//
// MSize holds the payload lengths the receivers expect, MSPCaps, MSPFeature and
// MSPSensors name bits of identification, feature and status words, and MSPLTM is the
// flight mode of every protocol (LTM's numbering; the MAVLink mode maps give it too).
#pragma once

#include <cstdint>

#include "base/enum_table.hpp"

// Payload lengths the receivers expect.
enum class MSize : uint32_t {
  // A length does not identify a message: 6 stands for MSP_ALTITUDE, MSP_ATTITUDE and three LTM
  // frames. Choose the constant by command first, then compare. Two names with equal values cannot
  // both be case labels of one switch.
  MSP_IDENT = 7,
  MSP_STATUS = 11,
  MSP_STATUS_EX = 16,
  MSP2_INAV_STATUS = 21,
  MSP_MISC = 22,
  MSP_ALTITUDE = 6,
  MSP_RAW_GPS = 18,
  MSP_ATTITUDE = 6,
  // One byte each for number, action and flag, three 4-byte position values and three 2-byte
  // parameters: 3 + 12 + 6 = 21.
  MSP_WP = 21,
  MSP_NAV_STATUS = 7,
  MSP_NAV_CONFIG = 21,
  MSP_RC_TUNING = 7,
  MSP_RADIO = 9,
  MSP_COMP_GPS = 5,
  MSP_ANALOG = 7,
  // LTM lengths count the payload only, without the start bytes, frame letter or checksum.
  LTM_GFRAME = 14,
  LTM_AFRAME = 6,
  LTM_SFRAME = 7,
  LTM_OFRAME = 14,
  LTM_NFRAME = 6,
  LTM_XFRAME = 6,
  MSP_GPSSTATISTICS = 20,
  MSP_ANALOG2 = 40,
};

// Capability bits of an MSP_IDENT reply.
enum class MSPCaps : uint32_t {
  // These are masks for the top three bits, and bit 31 needs the unsigned underlying type. A word
  // may carry several: 0xA0000000 has the 32-bit and Cleanflight bits set, so test with & and not
  // ==.
  CAP_PLATFORM_32BIT = 0x80000000,
  CAP_BASEFLIGHT_CONFIG = 0x40000000,
  CAP_CLEANFLIGHT_CONFIG = 0x20000000,
};

// Bits of the flight controller's feature mask.
enum class MSPFeature : uint32_t {
  // Values are masks, not bit positions: 128 is bit 7, 1024 bit 10 and 2048 bit 11. A mask of 3072
  // therefore means TELEMETRY and CURRENT together.
  GPS = 128,
  TELEMETRY = 1024,
  CURRENT = 2048,
};

// Bits of the MSP_STATUS sensor word.
enum class MSPSensors : uint32_t {
  ACC = 1,
  BARO = 2,
  MAG = 4,
  // Not interchangeable with MSPFeature::GPS, which is 128 in a different word.
  GPS = 8,
  SONAR = 16,
  OPFLOW = 32,
  PITOT = 64,
  // Bit 15, the top of a 16-bit word, well apart from the sensor bits 0 to 6. For example 32783 is
  // OK plus ACC, BARO, MAG and GPS (32768 + 15).
  OK = 32768,
};

// Flight modes, LTM numbering (the S frame's bits 2-7). The words keep their case.
enum class MSPLTM : uint32_t {
  // Unlike the masks above, these are consecutive numbers, so compare them with ==. An S frame
  // status byte of 43 gives 43 >> 2 = 10, waypoints. Six bits can hold up to 63, so values from 22
  // upwards have no enumerator.
  manual = 0,
  acro = 1,
  angle = 2,
  horizon = 3,
  acro4 = 4,
  stabilized1 = 5,
  stabilized2 = 6,
  stabilized3 = 7,
  althold = 8,
  poshold = 9,
  waypoints = 10,
  headfree = 11,
  circle = 12,
  rth = 13,
  followme = 14,
  land = 15,
  flybywireA = 16,
  flybywireB = 17,
  cruise = 18,
  // An ordinary mode number and not an end marker: launch and autotune follow it, so it cannot
  // serve as an upper bound.
  undefined = 19,
  launch = 20,
  autotune = 21,
};

// An enumerator and its row here are separate, so a new length needs both. The specialization must
// be declared before any code that would instantiate EnumTraits<MSize>.
template <>
struct EnumTraits<MSize> {
  using E = MSize;
  // Since lengths repeat, a number alone does not pick out one row: 7 fits five of them, from
  // MSP_IDENT to LTM_SFRAME.
  static constexpr EnumEntry<E> entries[] = {
      {E::MSP_IDENT, "MSIZE_MSP_IDENT", "msp-ident"},
      {E::MSP_STATUS, "MSIZE_MSP_STATUS", "msp-status"},
      {E::MSP_STATUS_EX, "MSIZE_MSP_STATUS_EX", "msp-status-ex"},
      {E::MSP2_INAV_STATUS, "MSIZE_MSP2_INAV_STATUS", "msp2-inav-status"},
      {E::MSP_MISC, "MSIZE_MSP_MISC", "msp-misc"},
      {E::MSP_ALTITUDE, "MSIZE_MSP_ALTITUDE", "msp-altitude"},
      {E::MSP_RAW_GPS, "MSIZE_MSP_RAW_GPS", "msp-raw-gps"},
      {E::MSP_ATTITUDE, "MSIZE_MSP_ATTITUDE", "msp-attitude"},
      {E::MSP_WP, "MSIZE_MSP_WP", "msp-wp"},
      {E::MSP_NAV_STATUS, "MSIZE_MSP_NAV_STATUS", "msp-nav-status"},
      {E::MSP_NAV_CONFIG, "MSIZE_MSP_NAV_CONFIG", "msp-nav-config"},
      {E::MSP_RC_TUNING, "MSIZE_MSP_RC_TUNING", "msp-rc-tuning"},
      {E::MSP_RADIO, "MSIZE_MSP_RADIO", "msp-radio"},
      {E::MSP_COMP_GPS, "MSIZE_MSP_COMP_GPS", "msp-comp-gps"},
      {E::MSP_ANALOG, "MSIZE_MSP_ANALOG", "msp-analog"},
      {E::LTM_GFRAME, "MSIZE_LTM_GFRAME", "ltm-gframe"},
      {E::LTM_AFRAME, "MSIZE_LTM_AFRAME", "ltm-aframe"},
      {E::LTM_SFRAME, "MSIZE_LTM_SFRAME", "ltm-sframe"},
      {E::LTM_OFRAME, "MSIZE_LTM_OFRAME", "ltm-oframe"},
      {E::LTM_NFRAME, "MSIZE_LTM_NFRAME", "ltm-nframe"},
      {E::LTM_XFRAME, "MSIZE_LTM_XFRAME", "ltm-xframe"},
      {E::MSP_GPSSTATISTICS, "MSIZE_MSP_GPSSTATISTICS", "msp-gpsstatistics"},
      {E::MSP_ANALOG2, "MSIZE_MSP_ANALOG2", "msp-analog2"},
  };
};

template <>
struct EnumTraits<MSPCaps> {
  using E = MSPCaps;
  // Each row describes a single bit. A word with two bits set equals none of these values, so
  // split it into bits before looking for names.
  static constexpr EnumEntry<E> entries[] = {
      {E::CAP_PLATFORM_32BIT, "MSP_CAPS_CAP_PLATFORM_32BIT", "cap-platform-32bit"},
      {E::CAP_BASEFLIGHT_CONFIG, "MSP_CAPS_CAP_BASEFLIGHT_CONFIG", "cap-baseflight-config"},
      {E::CAP_CLEANFLIGHT_CONFIG, "MSP_CAPS_CAP_CLEANFLIGHT_CONFIG", "cap-cleanflight-config"},
  };
};

template <>
struct EnumTraits<MSPFeature> {
  using E = MSPFeature;
  static constexpr EnumEntry<E> entries[] = {
      {E::GPS, "MSP_FEATURE_GPS", "gps"},
      {E::TELEMETRY, "MSP_FEATURE_TELEMETRY", "telemetry"},
      {E::CURRENT, "MSP_FEATURE_CURRENT", "current"},
  };
};

template <>
struct EnumTraits<MSPSensors> {
  using E = MSPSensors;
  static constexpr EnumEntry<E> entries[] = {
      {E::ACC, "MSP_SENSORS_ACC", "acc"},       {E::BARO, "MSP_SENSORS_BARO", "baro"},
      {E::MAG, "MSP_SENSORS_MAG", "mag"},       {E::GPS, "MSP_SENSORS_GPS", "gps"},
      {E::SONAR, "MSP_SENSORS_SONAR", "sonar"}, {E::OPFLOW, "MSP_SENSORS_OPFLOW", "opflow"},
      {E::PITOT, "MSP_SENSORS_PITOT", "pitot"}, {E::OK, "MSP_SENSORS_OK", "ok"},
  };
};

template <>
struct EnumTraits<MSPLTM> {
  using E = MSPLTM;
  // Rows follow the mode numbers 0 to 21 without a gap. The value names keep the enumerator's case
  // while the nicks are all lower case, as flybywireA and "flybywirea" show.
  static constexpr EnumEntry<E> entries[] = {
      {E::manual, "MSP_LTM_manual", "manual"},
      {E::acro, "MSP_LTM_acro", "acro"},
      {E::angle, "MSP_LTM_angle", "angle"},
      {E::horizon, "MSP_LTM_horizon", "horizon"},
      {E::acro4, "MSP_LTM_acro4", "acro4"},
      {E::stabilized1, "MSP_LTM_stabilized1", "stabilized1"},
      {E::stabilized2, "MSP_LTM_stabilized2", "stabilized2"},
      {E::stabilized3, "MSP_LTM_stabilized3", "stabilized3"},
      {E::althold, "MSP_LTM_althold", "althold"},
      {E::poshold, "MSP_LTM_poshold", "poshold"},
      {E::waypoints, "MSP_LTM_waypoints", "waypoints"},
      {E::headfree, "MSP_LTM_headfree", "headfree"},
      {E::circle, "MSP_LTM_circle", "circle"},
      {E::rth, "MSP_LTM_rth", "rth"},
      {E::followme, "MSP_LTM_followme", "followme"},
      {E::land, "MSP_LTM_land", "land"},
      {E::flybywireA, "MSP_LTM_flybywireA", "flybywirea"},
      {E::flybywireB, "MSP_LTM_flybywireB", "flybywireb"},
      {E::cruise, "MSP_LTM_cruise", "cruise"},
      {E::undefined, "MSP_LTM_undefined", "undefined"},
      {E::launch, "MSP_LTM_launch", "launch"},
      {E::autotune, "MSP_LTM_autotune", "autotune"},
  };
};
