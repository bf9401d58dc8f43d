// SPDX-License-Identifier: GPL-3.0-or-later
#include "pe_point_decoder.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace petest {

// Undoes the packing step by step: characters give 5 bits each, lowest first, the number splits
// into two zig-zag steps, and the steps add up to positions.
std::optional<std::vector<pe::LatLon>> decode_points(const std::string& text) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
  std::vector<pe::LatLon> pts;
  int64_t lat = 0, lon = 0;
  size_t i = 0;
  while (i < text.size()) {
    int64_t index = 0;
    int shift = 0;
    bool more = true;
    while (more) {
      if (i >= text.size()) return std::nullopt;
      const char* at = std::strchr(alphabet, text[i++]);
      // strchr also matches the terminator, so a zero byte in the text needs the second test.
      if (!at || !*at) return std::nullopt;
      int64_t v = at - alphabet;
      more = v >= 32;
      index |= (v & 31) << shift;
      shift += 5;
    }
    // Finds the diagonal s; the loops below correct the root's rounding. "F" is 5: s = 2, zy = 2,
    // zx = 0, a latitude step of +1.
    int64_t s = static_cast<int64_t>((std::sqrt(8.0 * static_cast<double>(index) + 1) - 1) / 2);
    while (s * (s + 1) / 2 > index) --s;
    while ((s + 1) * (s + 2) / 2 <= index) ++s;
    int64_t zy = index - s * (s + 1) / 2;
    int64_t zx = s - zy;
    lat += (zy >> 1) ^ -(zy & 1);
    lon += (zx >> 1) ^ -(zx & 1);
    pts.push_back({static_cast<double>(lat) / 1e5, static_cast<double>(lon) / 1e5});
  }
  return pts;
}

}  // namespace petest
