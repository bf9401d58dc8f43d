// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/pos_format.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Huge values print hundreds of digits, so the text is sized by a first pass.
[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...) {
  char buf[64];
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, n);
  std::string out(static_cast<size_t>(n), '\0');
  va_start(args, fmt);
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  va_end(args);
  return out;
}

std::string decimal(double x) { return format("%.6f", x); }

// `hemi` holds the letters for positive and negative values; `width` is the width of
// the degrees (2 for latitudes, 3 for longitudes).
std::string dms_text(double x, const char* hemi, int width) {
  // Only a finite, plausible angle fits the integer fields; anything else shows as is.
  if (!std::isfinite(x) || std::fabs(x) > 1e6) return decimal(x);
  const double a = std::fabs(x);
  int d = static_cast<int>(a);
  const double s = (a - d) * 3600.0;
  int m = static_cast<int>(s) / 60;
  double sec = s - 60.0 * m;
  // What would print as 60.0 seconds carries into the minute, and 60 minutes into the
  // degree, so 10.999999 shows as 11:00:00.0 and never as 10:59:60.0.
  if (sec >= 59.95) {
    sec = 0.0;
    ++m;
  }
  if (m == 60) {
    m = 0;
    ++d;
  }
  const char letter = x < 0.0 ? hemi[1] : hemi[0];
  return format("%0*d:%02d:%04.1f%c", width, d, m, sec, letter);
}

}  // namespace

namespace pos_format {

std::string lat(double degrees, bool dms) {
  return dms ? dms_text(degrees, "NS", 2) : decimal(degrees);
}

std::string lon(double degrees, bool dms) {
  return dms ? dms_text(degrees, "EW", 3) : decimal(degrees);
}

std::string pos(double lat, double lon, bool dms) {
  if (dms) return pos_format::lat(lat, true) + " " + pos_format::lon(lon, true);
  return format("%.6f %.6f", lat, lon);
}

}  // namespace pos_format
