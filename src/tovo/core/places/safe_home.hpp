// SPDX-License-Identifier: GPL-3.0-or-later
// SafeHome: one entry of the flight controller's safe-home table, an alternative landing
// point for the return home. A position of 0, 0 means "not set".
//
// The controller and the safe-home file carry positions as degrees x 10^7 in 32-bit
// integers; to_e7 and from_e7 convert between the two.
#pragma once

#include <cstddef>
#include <cstdint>

// The table always has this many entries, indexes 0 to 7.
enum class SAFEHOMES : unsigned { maxhomes = 8 };
inline constexpr size_t kSafeHomesMax = static_cast<size_t>(SAFEHOMES::maxhomes);

struct SafeHome {
  bool enabled = false;
  double lat = 0.0;  // degrees
  double lon = 0.0;  // degrees

  // Drawn on the map only when both coordinates differ from 0.
  bool is_set() const { return lat != 0.0 && lon != 0.0; }
  bool operator==(const SafeHome&) const = default;

  // Degrees x 10^7, truncated toward zero and held within 32 bits (NaN gives 0). A value
  // that is an integer number of 10^-7 degrees up to the rounding of its double (what
  // from_e7 returns) gives that integer back, so loading and saving never drift.
  static int32_t to_e7(double degrees);
  static double from_e7(int32_t e7) { return e7 / 1e7; }
};
