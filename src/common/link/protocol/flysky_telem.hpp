// SPDX-License-Identifier: GPL-3.0-or-later
// FLYSKYTelem: the values of FlySky AFHDS2A telemetry frames, and the sensor ids that
// fill them.
//
// A receiver sends a few sensors per frame; the FlySky decoder adds each frame's values
// to the record until the handler has read it and reset it. Latitude and longitude are
// sums of two entries each (hundredths of a degree, and millionths), so the record must be
// reset between frames. They are kept in 64 bits: a real position fits 32 bits of 1e-7
// degree, but the entries reach 327.68 degrees either way, and every frame must decode to
// what it says rather than to a wrapped value.
#pragma once

#include <array>
#include <cstdint>

#include "base/enum_table.hpp"

struct FLYSKYTelem {
  int32_t mask = 0;      // bit (id & 31) for each entry decoded
  int32_t status = 0;    // raw status (satellites, fix, HDOP, flight mode in its digits)
  double vbat = 0.0;     // V
  double curr = 0.0;     // A
  int32_t rssi = 0;      // the frame's first byte
  int32_t heading = 0;   // degrees
  int32_t alt = 0;       // m
  int32_t homedirn = 0;  // degrees
  int32_t homedist = 0;  // m
  int32_t cog = 0;       // degrees
  int64_t lat = 0;       // 1e-7 degree
  int64_t lon = 0;       // 1e-7 degree
  int32_t galt = 0;      // m
  double speed = 0.0;    // m/s
};

enum class FLYSKYFunc : uint8_t {
  VBAT = 1,
  STATUS = 3,
  HEADING = 4,
  CURR = 5,
  ALT = 6,
  HOMEDIRN = 7,
  HOMEDIST = 8,
  COG = 9,
  GALT = 10,
  LAT1 = 11,
  LON1 = 12,
  LAT0 = 13,
  LON0 = 14,
  SPEED = 15,
};

template <>
struct EnumTraits<FLYSKYFunc> {
  using E = FLYSKYFunc;
  static constexpr EnumEntry<E> entries[] = {
      {E::VBAT, "FLYSKY_FUNC_VBAT", "vbat"},
      {E::STATUS, "FLYSKY_FUNC_STATUS", "status"},
      {E::HEADING, "FLYSKY_FUNC_HEADING", "heading"},
      {E::CURR, "FLYSKY_FUNC_CURR", "curr"},
      {E::ALT, "FLYSKY_FUNC_ALT", "alt"},
      {E::HOMEDIRN, "FLYSKY_FUNC_HOMEDIRN", "homedirn"},
      {E::HOMEDIST, "FLYSKY_FUNC_HOMEDIST", "homedist"},
      {E::COG, "FLYSKY_FUNC_COG", "cog"},
      {E::GALT, "FLYSKY_FUNC_GALT", "galt"},
      {E::LAT1, "FLYSKY_FUNC_LAT1", "lat1"},
      {E::LON1, "FLYSKY_FUNC_LON1", "lon1"},
      {E::LAT0, "FLYSKY_FUNC_LAT0", "lat0"},
      {E::LON0, "FLYSKY_FUNC_LON0", "lon0"},
      {E::SPEED, "FLYSKY_FUNC_SPEED", "speed"},
  };
};

namespace flysky {
// Flight-mode names by the last decimal digit of the status value.
inline constexpr std::array<const char*, 10> modemap = {
    "Manual", "Acro", "Horizon", "Angle", "WP", "AH", "PH", "RTH", "Launch", "Failsafe"};
}  // namespace flysky
