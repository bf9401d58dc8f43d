// SPDX-License-Identifier: GPL-3.0-or-later
// AudioThreadVox: the codes queued on the speech thread, one per kind of sentence.
#pragma once

#include "base/enum_table.hpp"

#include <cstdint>

// Gives each kind of spoken sentence a fixed number and, through the EnumTraits specialisation
// below, two texts. The numbers, names and short names are the same as those of AudioThread::Vox,
// but this is a separate type, so a value needs an explicit cast before AudioThread::message()
// takes it. Numbering starts at 1, so a zeroed value matches no code.
enum class AudioThreadVox : uint32_t {
  DONE = 1,
  NAV_ERR = 2,
  NAV_STATUS = 3,
  DURATION = 4,
  FMODE = 5,
  RANGE_BRG = 6,
  ELEVATION = 7,
  BARO = 8,
  HEADING = 9,
  VOLTAGE = 10,
  MODSAT = 11,
  LTM_MODE = 12,
  GPS_CRIT = 13,
  FAILSAFE = 14,
  HW_OK = 15,
  HW_BAD = 16,
  HOME_CHANGED = 17,
  HOME_OFFSET = 18,
  AUDIO_TEST = 19,
  SPORT_MODE = 20,
  ARM_STATUS = 21,
  HOST_POWER = 22,
  MAH = 23,
};

// Ties the enum to the generic table in base/enum_table.hpp; the specialisation is found by type,
// so it has to be visible wherever the traits are used.
template <>
struct EnumTraits<AudioThreadVox> {
  using E = AudioThreadVox;
  // Each row holds the value, its full name and its short name. The compiler does not compare the
  // rows with the enum, so a new code needs its row added here by hand.
  static constexpr EnumEntry<E> entries[] = {
      {E::DONE, "AUDIO_THREAD_VOX_DONE", "done"},
      {E::NAV_ERR, "AUDIO_THREAD_VOX_NAV_ERR", "nav-err"},
      {E::NAV_STATUS, "AUDIO_THREAD_VOX_NAV_STATUS", "nav-status"},
      {E::DURATION, "AUDIO_THREAD_VOX_DURATION", "duration"},
      {E::FMODE, "AUDIO_THREAD_VOX_FMODE", "fmode"},
      {E::RANGE_BRG, "AUDIO_THREAD_VOX_RANGE_BRG", "range-brg"},
      {E::ELEVATION, "AUDIO_THREAD_VOX_ELEVATION", "elevation"},
      {E::BARO, "AUDIO_THREAD_VOX_BARO", "baro"},
      {E::HEADING, "AUDIO_THREAD_VOX_HEADING", "heading"},
      {E::VOLTAGE, "AUDIO_THREAD_VOX_VOLTAGE", "voltage"},
      {E::MODSAT, "AUDIO_THREAD_VOX_MODSAT", "modsat"},
      {E::LTM_MODE, "AUDIO_THREAD_VOX_LTM_MODE", "ltm-mode"},
      {E::GPS_CRIT, "AUDIO_THREAD_VOX_GPS_CRIT", "gps-crit"},
      {E::FAILSAFE, "AUDIO_THREAD_VOX_FAILSAFE", "failsafe"},
      {E::HW_OK, "AUDIO_THREAD_VOX_HW_OK", "hw-ok"},
      {E::HW_BAD, "AUDIO_THREAD_VOX_HW_BAD", "hw-bad"},
      {E::HOME_CHANGED, "AUDIO_THREAD_VOX_HOME_CHANGED", "home-changed"},
      {E::HOME_OFFSET, "AUDIO_THREAD_VOX_HOME_OFFSET", "home-offset"},
      {E::AUDIO_TEST, "AUDIO_THREAD_VOX_AUDIO_TEST", "audio-test"},
      {E::SPORT_MODE, "AUDIO_THREAD_VOX_SPORT_MODE", "sport-mode"},
      {E::ARM_STATUS, "AUDIO_THREAD_VOX_ARM_STATUS", "arm-status"},
      {E::HOST_POWER, "AUDIO_THREAD_VOX_HOST_POWER", "host-power"},
      {E::MAH, "AUDIO_THREAD_VOX_MAH", "mah"},
  };
};
