// SPDX-License-Identifier: GPL-3.0-or-later
#include "point_encoding.hpp"

#include <cmath>
#include <cstdint>

namespace pe {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";

// a - b, wrapping instead of overflowing.
int64_t difference(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

uint64_t zigzag(int64_t d) {
  return (static_cast<uint64_t>(d) << 1) ^ static_cast<uint64_t>(d >> 63);
}

}  // namespace

std::string encode_points(const std::vector<LatLon>& points) {
  std::string out;
  int64_t plat = 0, plon = 0;
  for (const auto& p : points) {
    int64_t lat5 = std::llround(p.lat * 100000.0);
    int64_t lon5 = std::llround(p.lon * 100000.0);
    // Positions are checked to lie on the globe before they get here, which keeps every
    // step far inside the range; unsigned sums keep any other input defined.
    uint64_t dy = zigzag(difference(lat5, plat));
    uint64_t dx = zigzag(difference(lon5, plon));
    plat = lat5;
    plon = lon5;
    uint64_t index = (dy + dx) * (dy + dx + 1) / 2 + dy;
    // A zero index still takes one character: every point must reach the service.
    do {
      uint64_t rem = index & 31;
      index = (index - rem) / 32;
      if (index > 0) rem += 32;
      out.push_back(kAlphabet[rem]);
    } while (index > 0);
  }
  return out;
}

}  // namespace pe
