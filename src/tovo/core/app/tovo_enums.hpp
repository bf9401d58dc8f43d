// SPDX-License-Identifier: GPL-3.0-or-later
// The enumerations of the main application, with their value names and nicks.
#pragma once

#include "base/enum_table.hpp"

#include <cstdint>

// Firmware versions from which a capability exists, as major << 16 | minor << 8 | patch.
enum class TOVOFCVERS : uint32_t {
  hasMoreWP = 0x10400,
  hasEEPROM = 0x10600,
  // Packed like this, versions compare as plain integers while minor and patch each stay below
  // 256: 1.7.4 is 1 << 16 | 7 << 8 | 4 = 0x10704, above 0x10600 (1.6.0) and below 0x10800 (1.8.0).
  hasTZ = 0x10704,
  hasRCDATA = 0x10800,
  hasV2STATUS = 0x10801,
  // hasJUMP, hasPHTIME and hasLAND share 0x20500 (2.5.0), so the number alone cannot tell them
  // apart, and a switch cannot hold a case for more than one of them.
  hasJUMP = 0x20500,
  hasPOI = 0x20600,
  hasPHTIME = 0x20500,
  hasLAND = 0x20500,
  hasSAFEAPI = 0x20700,
  // The list is not sorted by version: 0x20600 follows 0x20700 here, so an enumerator's place says
  // nothing about which capability came first.
  hasMONORTH = 0x20600,
  hasABSALT = 0x30000,
  hasWP_V4 = 0x40000,
  hasWP1m = 0x60000,
};

// Waypoint capabilities of the connected controller (bits).
enum class TOVOWPS : uint32_t {
  isINAV = 1,
  isFW = 2,
  // The same name in TOVOFCVERS is a version (0x20500), here it is a bit. The scoped enums keep
  // the two from being mixed without a cast.
  hasJUMP = 4,
  hasPHT = 8,
  hasLAND = 16,
  hasPOI = 32,
};

// What the main link is doing.
enum class TOVOSERSTATE : uint32_t {
  NONE = 0,
  NORMAL = 1,
  POLLER = 2,
  // The states are whole values, not bits: 3 is also NORMAL | POLLER, so a state has to be
  // compared for equality.
  SET_WP = 3,
  // Both telemetry states have bit 128 set (129 is 128 | 1); the four states above have it clear.
  TELEM = 128,
  TELEM_SP = 129,
};

// Debug categories of the option debug-flags (bits).
enum class TOVODEBUG_FLAGS : uint32_t {
  NONE = 0,
  WP = 1,
  INIT = 2,
  MSP = 4,
  ADHOC = 8,
  RADAR = 16,
  OTXSTDERR = 32,
  SERIAL = 64,
  VIDEO = 128,
  GCSLOC = 256,
};

// Apart from NONE each value is one bit, so WAYPOINTS | NAVSTATUS is 3. The layout differs from
// TOVOWPS, where isFW is 2 and not 16, so a mask of one does not fit the other.
enum class TOVONAVCAPS : uint32_t {
  NONE = 0,
  WAYPOINTS = 1,
  NAVSTATUS = 2,
  NAVCONFIG = 4,
  INAV_MR = 8,
  INAV_FW = 16,
};

enum class TOVOSPEAKER_API : uint32_t {
  NONE = 0,
  ESPEAK = 1,
  SPEECHD = 2,
  FLITE = 3,
  EXTERNAL = 4,
  // Not an API but the number of values before it, 0 to 4. It is written by hand, so a new API
  // goes before it and raises it.
  COUNT = 5,
};

// NONE is the default kind of TovoHost::Home, and that record's bool conversion tests against it.
enum class TOVOHomeType : uint32_t {
  NONE = 0,
  ORIGIN = 1,
  PLAN = 2,
};

// The kind of a notice, in the toolkit's numbering of message types (the window passes
// the value on as it is).
enum class MessageType : int {
  INFO = 0,
  WARNING = 1,
  QUESTION = 2,
  ERROR = 3,
  OTHER = 4,
};

// Kept in step with the enumeration by hand: a new enumerator has no name or nick here until it
// gets a row.
template <>
struct EnumTraits<TOVOFCVERS> {
  using E = TOVOFCVERS;
  // The nick is the enumerator in lower case with underscores turned into hyphens; capitals do not
  // split words, so hasWP_V4 gives "haswp-v4" and hasMoreWP gives "hasmorewp".
  static constexpr EnumEntry<E> entries[] = {
      {E::hasMoreWP, "TOVO_FCVERS_hasMoreWP", "hasmorewp"},
      {E::hasEEPROM, "TOVO_FCVERS_hasEEPROM", "haseeprom"},
      {E::hasTZ, "TOVO_FCVERS_hasTZ", "hastz"},
      {E::hasRCDATA, "TOVO_FCVERS_hasRCDATA", "hasrcdata"},
      {E::hasV2STATUS, "TOVO_FCVERS_hasV2STATUS", "hasv2status"},
      {E::hasJUMP, "TOVO_FCVERS_hasJUMP", "hasjump"},
      {E::hasPOI, "TOVO_FCVERS_hasPOI", "haspoi"},
      {E::hasPHTIME, "TOVO_FCVERS_hasPHTIME", "hasphtime"},
      {E::hasLAND, "TOVO_FCVERS_hasLAND", "hasland"},
      {E::hasSAFEAPI, "TOVO_FCVERS_hasSAFEAPI", "hassafeapi"},
      {E::hasMONORTH, "TOVO_FCVERS_hasMONORTH", "hasmonorth"},
      {E::hasABSALT, "TOVO_FCVERS_hasABSALT", "hasabsalt"},
      {E::hasWP_V4, "TOVO_FCVERS_hasWP_V4", "haswp-v4"},
      {E::hasWP1m, "TOVO_FCVERS_hasWP1m", "haswp1m"},
  };
};

template <>
struct EnumTraits<TOVOWPS> {
  using E = TOVOWPS;
  static constexpr EnumEntry<E> entries[] = {
      {E::isINAV, "TOVO_WPS_isINAV", "isinav"},    {E::isFW, "TOVO_WPS_isFW", "isfw"},
      {E::hasJUMP, "TOVO_WPS_hasJUMP", "hasjump"}, {E::hasPHT, "TOVO_WPS_hasPHT", "haspht"},
      {E::hasLAND, "TOVO_WPS_hasLAND", "hasland"}, {E::hasPOI, "TOVO_WPS_hasPOI", "haspoi"},
  };
};

template <>
struct EnumTraits<TOVOSERSTATE> {
  using E = TOVOSERSTATE;
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "TOVO_SERSTATE_NONE", "none"},
      {E::NORMAL, "TOVO_SERSTATE_NORMAL", "normal"},
      {E::POLLER, "TOVO_SERSTATE_POLLER", "poller"},
      {E::SET_WP, "TOVO_SERSTATE_SET_WP", "set-wp"},
      {E::TELEM, "TOVO_SERSTATE_TELEM", "telem"},
      {E::TELEM_SP, "TOVO_SERSTATE_TELEM_SP", "telem-sp"},
  };
};

template <>
struct EnumTraits<TOVODEBUG_FLAGS> {
  using E = TOVODEBUG_FLAGS;
  // The rows name single categories. A combined mask such as WP | MSP = 5 equals none of them and
  // has to be taken apart bit by bit.
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "TOVO_DEBUG_FLAGS_NONE", "none"},
      {E::WP, "TOVO_DEBUG_FLAGS_WP", "wp"},
      {E::INIT, "TOVO_DEBUG_FLAGS_INIT", "init"},
      {E::MSP, "TOVO_DEBUG_FLAGS_MSP", "msp"},
      {E::ADHOC, "TOVO_DEBUG_FLAGS_ADHOC", "adhoc"},
      {E::RADAR, "TOVO_DEBUG_FLAGS_RADAR", "radar"},
      {E::OTXSTDERR, "TOVO_DEBUG_FLAGS_OTXSTDERR", "otxstderr"},
      {E::SERIAL, "TOVO_DEBUG_FLAGS_SERIAL", "serial"},
      {E::VIDEO, "TOVO_DEBUG_FLAGS_VIDEO", "video"},
      {E::GCSLOC, "TOVO_DEBUG_FLAGS_GCSLOC", "gcsloc"},
  };
};

template <>
struct EnumTraits<TOVONAVCAPS> {
  using E = TOVONAVCAPS;
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "TOVO_NAVCAPS_NONE", "none"},
      {E::WAYPOINTS, "TOVO_NAVCAPS_WAYPOINTS", "waypoints"},
      {E::NAVSTATUS, "TOVO_NAVCAPS_NAVSTATUS", "navstatus"},
      {E::NAVCONFIG, "TOVO_NAVCAPS_NAVCONFIG", "navconfig"},
      {E::INAV_MR, "TOVO_NAVCAPS_INAV_MR", "inav-mr"},
      {E::INAV_FW, "TOVO_NAVCAPS_INAV_FW", "inav-fw"},
  };
};

template <>
struct EnumTraits<TOVOSPEAKER_API> {
  using E = TOVOSPEAKER_API;
  // COUNT has a row too, so a walk over the entries meets it after the real APIs.
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "TOVO_SPEAKER_API_NONE", "none"},
      {E::ESPEAK, "TOVO_SPEAKER_API_ESPEAK", "espeak"},
      {E::SPEECHD, "TOVO_SPEAKER_API_SPEECHD", "speechd"},
      {E::FLITE, "TOVO_SPEAKER_API_FLITE", "flite"},
      {E::EXTERNAL, "TOVO_SPEAKER_API_EXTERNAL", "external"},
      {E::COUNT, "TOVO_SPEAKER_API_COUNT", "count"},
  };
};

template <>
struct EnumTraits<TOVOHomeType> {
  using E = TOVOHomeType;
  static constexpr EnumEntry<E> entries[] = {
      {E::NONE, "TOVO_HOME_TYPE_NONE", "none"},
      {E::ORIGIN, "TOVO_HOME_TYPE_ORIGIN", "origin"},
      {E::PLAN, "TOVO_HOME_TYPE_PLAN", "plan"},
  };
};

template <>
struct EnumTraits<MessageType> {
  using E = MessageType;
  static constexpr EnumEntry<E> entries[] = {
      {E::INFO, "MESSAGE_TYPE_INFO", "info"},
      {E::WARNING, "MESSAGE_TYPE_WARNING", "warning"},
      {E::QUESTION, "MESSAGE_TYPE_QUESTION", "question"},
      {E::ERROR, "MESSAGE_TYPE_ERROR", "error"},
      {E::OTHER, "MESSAGE_TYPE_OTHER", "other"},
  };
};
