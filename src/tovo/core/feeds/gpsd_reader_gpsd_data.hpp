// SPDX-License-Identifier: GPL-3.0-or-later
// GpsdReaderGpsd_data: one fix of the ground station's own GPS receiver, as GpsdReader
// takes it from a gpsd time-position-velocity report, with GpsdReaderMask telling which
// fields the report gave. A plain value; all zero when nothing was taken.
#pragma once

#include <cstdint>
#include <string>

#include "base/enum_table.hpp"

// Bits of GpsdReaderGpsd_data::mask: the fields present in a fix.
enum class GpsdReaderMask : int32_t {
  TIME = 1,
  FIX = 2,
  LAT = 4,
  LON = 8,
  ALT = 16,
  CSE = 32,
  SPD = 64,
};

template <>
struct EnumTraits<GpsdReaderMask> {
  using E = GpsdReaderMask;
  static constexpr EnumEntry<E> entries[] = {
      {E::TIME, "GPSD_READER_MASK_TIME", "time"}, {E::FIX, "GPSD_READER_MASK_FIX", "fix"},
      {E::LAT, "GPSD_READER_MASK_LAT", "lat"},    {E::LON, "GPSD_READER_MASK_LON", "lon"},
      {E::ALT, "GPSD_READER_MASK_ALT", "alt"},    {E::CSE, "GPSD_READER_MASK_CSE", "cse"},
      {E::SPD, "GPSD_READER_MASK_SPD", "spd"},
  };
};

struct GpsdReaderGpsd_data {
  int32_t mask = 0;   // GpsdReaderMask bits
  uint8_t mode = 0;   // gpsd's fix mode: 3 for a three-dimensional fix
  int32_t alt = 0;    // m, truncated
  int32_t track = 0;  // degrees, truncated
  int32_t speed = 0;  // m/s, truncated
  double lat = 0.0;   // degrees
  double lon = 0.0;   // degrees
  std::string time;   // the report's time text

  bool has(GpsdReaderMask bit) const { return (mask & static_cast<int32_t>(bit)) != 0; }
  void set(GpsdReaderMask bit) { mask |= static_cast<int32_t>(bit); }

  bool operator==(const GpsdReaderGpsd_data&) const = default;
};
