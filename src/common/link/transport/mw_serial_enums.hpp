// SPDX-License-Identifier: GPL-3.0-or-later
// The enumerations of a link (MWSerial): decoder states, link kinds, direction modes,
// protocol modes and masks, and the buffer sizes.
//
// The decoder states carry their value names ("MW_SERIAL_STATES_S_HEADER") because debug
// lines show them; the masks are bit sets and combine with | and &.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/enum_table.hpp"

// Where the frame decoder stands in the byte stream.
enum class MWSerialStates : int {
  S_END = 0,
  S_HEADER = 1,
  S_HEADER1 = 2,
  S_HEADER2 = 3,
  S_SIZE = 4,
  S_CMD = 5,
  S_DATA = 6,
  S_CHECKSUM = 7,
  S_ERROR = 8,
  S_JUMBO1 = 9,
  S_JUMBO2 = 10,
  S_T_HEADER2 = 100,
  S_X_HEADER2 = 200,
  S_X_FLAGS = 201,
  S_X_ID1 = 202,
  S_X_ID2 = 203,
  S_X_LEN1 = 204,
  S_X_LEN2 = 205,
  S_X_DATA = 206,
  S_X_CHECKSUM = 207,
  S_M_STX = 300,
  S_M_SIZE = 301,
  S_M_SEQ = 302,
  S_M_ID1 = 303,
  S_M_ID2 = 304,
  S_M_MSGID = 305,
  S_M_DATA = 306,
  S_M_CRC1 = 307,
  S_M_CRC2 = 308,
  S_M2_STX = 400,
  S_M2_SIZE = 401,
  S_M2_FLG1 = 402,
  S_M2_FLG2 = 403,
  S_M2_SEQ = 404,
  S_M2_ID1 = 405,
  S_M2_ID2 = 406,
  S_M2_MSGID0 = 407,
  S_M2_MSGID1 = 408,
  S_M2_MSGID2 = 409,
  S_M2_DATA = 410,
  S_M2_CRC1 = 411,
  S_M2_CRC2 = 412,
  S_M2_SIG = 413,
  S_CRSF_OK = 500,
  S_SPORT_OK = 501,
  S_MPM_P = 600,
};

template <>
struct EnumTraits<MWSerialStates> {
  using E = MWSerialStates;
  static constexpr EnumEntry<E> entries[] = {
      {E::S_END, "MW_SERIAL_STATES_S_END", "s-end"},
      {E::S_HEADER, "MW_SERIAL_STATES_S_HEADER", "s-header"},
      {E::S_HEADER1, "MW_SERIAL_STATES_S_HEADER1", "s-header1"},
      {E::S_HEADER2, "MW_SERIAL_STATES_S_HEADER2", "s-header2"},
      {E::S_SIZE, "MW_SERIAL_STATES_S_SIZE", "s-size"},
      {E::S_CMD, "MW_SERIAL_STATES_S_CMD", "s-cmd"},
      {E::S_DATA, "MW_SERIAL_STATES_S_DATA", "s-data"},
      {E::S_CHECKSUM, "MW_SERIAL_STATES_S_CHECKSUM", "s-checksum"},
      {E::S_ERROR, "MW_SERIAL_STATES_S_ERROR", "s-error"},
      {E::S_JUMBO1, "MW_SERIAL_STATES_S_JUMBO1", "s-jumbo1"},
      {E::S_JUMBO2, "MW_SERIAL_STATES_S_JUMBO2", "s-jumbo2"},
      {E::S_T_HEADER2, "MW_SERIAL_STATES_S_T_HEADER2", "s-t-header2"},
      {E::S_X_HEADER2, "MW_SERIAL_STATES_S_X_HEADER2", "s-x-header2"},
      {E::S_X_FLAGS, "MW_SERIAL_STATES_S_X_FLAGS", "s-x-flags"},
      {E::S_X_ID1, "MW_SERIAL_STATES_S_X_ID1", "s-x-id1"},
      {E::S_X_ID2, "MW_SERIAL_STATES_S_X_ID2", "s-x-id2"},
      {E::S_X_LEN1, "MW_SERIAL_STATES_S_X_LEN1", "s-x-len1"},
      {E::S_X_LEN2, "MW_SERIAL_STATES_S_X_LEN2", "s-x-len2"},
      {E::S_X_DATA, "MW_SERIAL_STATES_S_X_DATA", "s-x-data"},
      {E::S_X_CHECKSUM, "MW_SERIAL_STATES_S_X_CHECKSUM", "s-x-checksum"},
      {E::S_M_STX, "MW_SERIAL_STATES_S_M_STX", "s-m-stx"},
      {E::S_M_SIZE, "MW_SERIAL_STATES_S_M_SIZE", "s-m-size"},
      {E::S_M_SEQ, "MW_SERIAL_STATES_S_M_SEQ", "s-m-seq"},
      {E::S_M_ID1, "MW_SERIAL_STATES_S_M_ID1", "s-m-id1"},
      {E::S_M_ID2, "MW_SERIAL_STATES_S_M_ID2", "s-m-id2"},
      {E::S_M_MSGID, "MW_SERIAL_STATES_S_M_MSGID", "s-m-msgid"},
      {E::S_M_DATA, "MW_SERIAL_STATES_S_M_DATA", "s-m-data"},
      {E::S_M_CRC1, "MW_SERIAL_STATES_S_M_CRC1", "s-m-crc1"},
      {E::S_M_CRC2, "MW_SERIAL_STATES_S_M_CRC2", "s-m-crc2"},
      {E::S_M2_STX, "MW_SERIAL_STATES_S_M2_STX", "s-m2-stx"},
      {E::S_M2_SIZE, "MW_SERIAL_STATES_S_M2_SIZE", "s-m2-size"},
      {E::S_M2_FLG1, "MW_SERIAL_STATES_S_M2_FLG1", "s-m2-flg1"},
      {E::S_M2_FLG2, "MW_SERIAL_STATES_S_M2_FLG2", "s-m2-flg2"},
      {E::S_M2_SEQ, "MW_SERIAL_STATES_S_M2_SEQ", "s-m2-seq"},
      {E::S_M2_ID1, "MW_SERIAL_STATES_S_M2_ID1", "s-m2-id1"},
      {E::S_M2_ID2, "MW_SERIAL_STATES_S_M2_ID2", "s-m2-id2"},
      {E::S_M2_MSGID0, "MW_SERIAL_STATES_S_M2_MSGID0", "s-m2-msgid0"},
      {E::S_M2_MSGID1, "MW_SERIAL_STATES_S_M2_MSGID1", "s-m2-msgid1"},
      {E::S_M2_MSGID2, "MW_SERIAL_STATES_S_M2_MSGID2", "s-m2-msgid2"},
      {E::S_M2_DATA, "MW_SERIAL_STATES_S_M2_DATA", "s-m2-data"},
      {E::S_M2_CRC1, "MW_SERIAL_STATES_S_M2_CRC1", "s-m2-crc1"},
      {E::S_M2_CRC2, "MW_SERIAL_STATES_S_M2_CRC2", "s-m2-crc2"},
      {E::S_M2_SIG, "MW_SERIAL_STATES_S_M2_SIG", "s-m2-sig"},
      {E::S_CRSF_OK, "MW_SERIAL_STATES_S_CRSF_OK", "s-crsf-ok"},
      {E::S_SPORT_OK, "MW_SERIAL_STATES_S_SPORT_OK", "s-sport-ok"},
      {E::S_MPM_P, "MW_SERIAL_STATES_S_MPM_P", "s-mpm-p"},
  };
};

// The kind of descriptor a link holds, as bits: a serial port is TTY|STREAM, Bluetooth
// STREAM|FD|BT, TCP STREAM, UDP none, a pipe or adopted descriptor STREAM|FD.
enum class MWSerialComMode : uint8_t {
  NONE = 0,
  TTY = 1,
  STREAM = 2,
  FD = 4,
  BT = 8,
};

// Which direction bytes a link writes and expects: NORMAL speaks as the ground station,
// SIM as the flight controller.
enum class MWSerialMode : int {
  NORMAL = 0,
  SIM = 1,
};

// What happens to received bytes: NORMAL decodes them, CLI hands them on raw.
enum class MWSerialProtoMode : int {
  NORMAL = 0,
  CLI = 1,
  FRSKY = 2,
};

// The protocols the decoder looks for, as bits.
enum class MWSerialPMask : uint8_t {
  INAV = 1,  // MSP, LTM and MAVLink
  SPORT = 2,
  CRSF = 4,
  MPM = 8,
  AUTO = 255,
};

// Initial sizes of a link's buffers.
enum class MWSerialMemAlloc : int {
  TX = 256,
  RX = 1024,
  DEV = 2048,
};

template <typename E>
requires(std::is_same_v<E, MWSerialComMode> || std::is_same_v<E, MWSerialPMask>) constexpr E
operator|(E a, E b) {
  return static_cast<E>(enums::to_underlying(a) | enums::to_underlying(b));
}

template <typename E>
requires(std::is_same_v<E, MWSerialComMode> || std::is_same_v<E, MWSerialPMask>) constexpr E
operator&(E a, E b) {
  return static_cast<E>(enums::to_underlying(a) & enums::to_underlying(b));
}

// True when `set` has any bit of `bits`.
template <typename E>
requires(std::is_same_v<E, MWSerialComMode> ||
         std::is_same_v<E, MWSerialPMask>) constexpr bool has_any(E set, E bits) {
  return enums::to_underlying(set & bits) != 0;
}
