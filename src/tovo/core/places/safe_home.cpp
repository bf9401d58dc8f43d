// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/places/safe_home.hpp"

#include <cmath>
#include <limits>

int32_t SafeHome::to_e7(double degrees) {
  const double v = degrees * 1e7;
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  if (v <= lo) return std::numeric_limits<int32_t>::min();
  if (v >= hi) return std::numeric_limits<int32_t>::max();
  // x / 1e7 * 1e7 can land a few units in the last place below x; plain truncation would
  // then lose one unit on every save of a loaded value.
  const double nearest = std::round(v);
  if (std::fabs(v - nearest) < 1e-6) return static_cast<int32_t>(nearest);
  return static_cast<int32_t>(std::trunc(v));
}
