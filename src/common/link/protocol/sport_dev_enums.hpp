// SPDX-License-Identifier: GPL-3.0-or-later
// The words of FrSky SmartPort telemetry: the framing bytes, the results of the frame
// assembler and the sensor ids.
//
// Sensor ids carry their value names ("SPORT_DEV_FR_ID_VFAS_ID") because the SmartPort
// handler prints them; 0x5000 has two names and a lookup by number finds DIY_ID.
#pragma once

#include <cstdint>

#include "base/enum_table.hpp"

// Framing of a SmartPort frame on the wire.
namespace sport_dev_fr_proto {
inline constexpr uint8_t P_START = 0x7E;  // starts every frame
inline constexpr uint8_t P_STUFF = 0x7D;  // the next byte was XORed with P_MASK
inline constexpr uint8_t P_MASK = 0x20;
inline constexpr uint8_t P_SIZE = 10;  // start byte to checksum
}  // namespace sport_dev_fr_proto

// What the SmartPort assembler makes of one byte.
enum class SportDevFrStatus : uint8_t {
  OK = 0,       // byte taken (or a frame started)
  SHORT = 1,    // a start byte cut a frame short
  CRC = 2,      // reserved: a bad sum is found when publishing and is not an error
  SIZE = 3,     // more bytes than a frame holds
  PUBLISH = 4,  // a start byte ended a whole frame: publish it
};

enum class SportDevFrID : uint16_t {
  ALT_ID = 0x0100,
  VARIO_ID = 0x0110,
  CURR_ID = 0x0200,
  VFAS_ID = 0x0210,
  CELLS_ID = 0x0300,
  T1_ID = 0x0400,
  T2_ID = 0x0410,
  RPM_ID = 0x0500,
  FUEL_ID = 0x0600,
  ACCX_ID = 0x0700,
  ACCY_ID = 0x0710,
  ACCZ_ID = 0x0720,
  GPS_LONG_LATI_ID = 0x0800,
  GPS_ALT_ID = 0x0820,
  GPS_SPEED_ID = 0x0830,
  GPS_COURS_ID = 0x0840,
  GPS_TIME_DATE_ID = 0x0850,
  A3_ID = 0x0900,
  A4_ID = 0x0910,
  AIR_SPEED_ID = 0x0A00,
  RBOX_BATT1_ID = 0x0B00,
  RBOX_BATT2_ID = 0x0B10,
  RBOX_STATE_ID = 0x0B20,
  RBOX_CNSP_ID = 0x0B30,
  DIY_ID = 0x5000,
  DIY_STREAM_ID = 0x5000,
  RSSI_ID = 0xF101,
  ADC1_ID = 0xF102,
  ADC2_ID = 0xF103,
  SP2UART_A_ID = 0xFD00,
  SP2UART_B_ID = 0xFD01,
  BATT_ID = 0xF104,
  SWR_ID = 0xF105,
  XJT_VERSION_ID = 0xF106,
  FUEL_QTY_ID = 0x0A10,
  PITCH = 0x0430,
  ROLL = 0x0440,
  HOME_DIST = 0x0420,
};

template <>
struct EnumTraits<SportDevFrID> {
  using E = SportDevFrID;
  static constexpr EnumEntry<E> entries[] = {
      {E::ALT_ID, "SPORT_DEV_FR_ID_ALT_ID", "alt-id"},
      {E::VARIO_ID, "SPORT_DEV_FR_ID_VARIO_ID", "vario-id"},
      {E::CURR_ID, "SPORT_DEV_FR_ID_CURR_ID", "curr-id"},
      {E::VFAS_ID, "SPORT_DEV_FR_ID_VFAS_ID", "vfas-id"},
      {E::CELLS_ID, "SPORT_DEV_FR_ID_CELLS_ID", "cells-id"},
      {E::T1_ID, "SPORT_DEV_FR_ID_T1_ID", "t1-id"},
      {E::T2_ID, "SPORT_DEV_FR_ID_T2_ID", "t2-id"},
      {E::RPM_ID, "SPORT_DEV_FR_ID_RPM_ID", "rpm-id"},
      {E::FUEL_ID, "SPORT_DEV_FR_ID_FUEL_ID", "fuel-id"},
      {E::ACCX_ID, "SPORT_DEV_FR_ID_ACCX_ID", "accx-id"},
      {E::ACCY_ID, "SPORT_DEV_FR_ID_ACCY_ID", "accy-id"},
      {E::ACCZ_ID, "SPORT_DEV_FR_ID_ACCZ_ID", "accz-id"},
      {E::GPS_LONG_LATI_ID, "SPORT_DEV_FR_ID_GPS_LONG_LATI_ID", "gps-long-lati-id"},
      {E::GPS_ALT_ID, "SPORT_DEV_FR_ID_GPS_ALT_ID", "gps-alt-id"},
      {E::GPS_SPEED_ID, "SPORT_DEV_FR_ID_GPS_SPEED_ID", "gps-speed-id"},
      {E::GPS_COURS_ID, "SPORT_DEV_FR_ID_GPS_COURS_ID", "gps-cours-id"},
      {E::GPS_TIME_DATE_ID, "SPORT_DEV_FR_ID_GPS_TIME_DATE_ID", "gps-time-date-id"},
      {E::A3_ID, "SPORT_DEV_FR_ID_A3_ID", "a3-id"},
      {E::A4_ID, "SPORT_DEV_FR_ID_A4_ID", "a4-id"},
      {E::AIR_SPEED_ID, "SPORT_DEV_FR_ID_AIR_SPEED_ID", "air-speed-id"},
      {E::RBOX_BATT1_ID, "SPORT_DEV_FR_ID_RBOX_BATT1_ID", "rbox-batt1-id"},
      {E::RBOX_BATT2_ID, "SPORT_DEV_FR_ID_RBOX_BATT2_ID", "rbox-batt2-id"},
      {E::RBOX_STATE_ID, "SPORT_DEV_FR_ID_RBOX_STATE_ID", "rbox-state-id"},
      {E::RBOX_CNSP_ID, "SPORT_DEV_FR_ID_RBOX_CNSP_ID", "rbox-cnsp-id"},
      {E::DIY_ID, "SPORT_DEV_FR_ID_DIY_ID", "diy-id"},
      {E::DIY_STREAM_ID, "SPORT_DEV_FR_ID_DIY_STREAM_ID", "diy-stream-id"},
      {E::RSSI_ID, "SPORT_DEV_FR_ID_RSSI_ID", "rssi-id"},
      {E::ADC1_ID, "SPORT_DEV_FR_ID_ADC1_ID", "adc1-id"},
      {E::ADC2_ID, "SPORT_DEV_FR_ID_ADC2_ID", "adc2-id"},
      {E::SP2UART_A_ID, "SPORT_DEV_FR_ID_SP2UART_A_ID", "sp2uart-a-id"},
      {E::SP2UART_B_ID, "SPORT_DEV_FR_ID_SP2UART_B_ID", "sp2uart-b-id"},
      {E::BATT_ID, "SPORT_DEV_FR_ID_BATT_ID", "batt-id"},
      {E::SWR_ID, "SPORT_DEV_FR_ID_SWR_ID", "swr-id"},
      {E::XJT_VERSION_ID, "SPORT_DEV_FR_ID_XJT_VERSION_ID", "xjt-version-id"},
      {E::FUEL_QTY_ID, "SPORT_DEV_FR_ID_FUEL_QTY_ID", "fuel-qty-id"},
      {E::PITCH, "SPORT_DEV_FR_ID_PITCH", "pitch"},
      {E::ROLL, "SPORT_DEV_FR_ID_ROLL", "roll"},
      {E::HOME_DIST, "SPORT_DEV_FR_ID_HOME_DIST", "home-dist"},
  };
};
