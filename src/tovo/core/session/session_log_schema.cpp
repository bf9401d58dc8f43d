// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/session_log_schema.hpp"

#include <cmath>
#include <limits>

namespace session_log {

namespace {

// Nearest integer of a value from the log; non-finite values give 0 and huge ones the end
// of the range, never undefined behaviour.
int64_t round_i64(double v) {
  if (!std::isfinite(v)) return 0;
  // Just below 2^63 (about 9.223e18), so what passes both tests fits the result of llround.
  constexpr double lim = 9.2e18;
  if (v > lim) return std::numeric_limits<int64_t>::max();
  if (v < -lim) return std::numeric_limits<int64_t>::min();
  // Rounding undoes the division made by the writer: 0.29 × 100 comes out slightly below 29, and
  // truncation would give 28.
  return std::llround(v);
}

}  // namespace

int64_t trunc_i64(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lim = 9.2e18;
  if (v > lim) return std::numeric_limits<int64_t>::max();
  if (v < -lim) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

namespace detail {

int64_t wire_integer(const SessionLogRecord& rec, const Member& m,
                     std::optional<double> vario_scale) {
  switch (m.unit) {
    case Unit::Same:
    // An Unsigned value comes back as written, say 65535 for -1 in a 16-bit field; the cast in
    // read_field turns it into -1 again.
    case Unit::Unsigned: return rec.get_int(m.name);
    case Unit::Scaled: return round_i64(rec.get_double(m.name) * m.scale);
    // A logged 12 gives 1200 with the member's scale of 100, but 120 when the caller passes 10.
    case Unit::Vario: return round_i64(rec.get_double(m.name) * vario_scale.value_or(m.scale));
    case Unit::UnsignedWhole: return trunc_i64(rec.get_double(m.name));
    case Unit::Degrees: {
      const int64_t v = rec.get_int(m.name);
      // 270 becomes -90, while 180 stays as it is.
      return v > 180 ? v - 360 : v;
    }
    case Unit::Fixed: return m.fixed;
  }
  return 0;
}

float wire_float(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  // Tested before the cast, because converting a double beyond the float range is undefined.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

}  // namespace detail

}  // namespace session_log
