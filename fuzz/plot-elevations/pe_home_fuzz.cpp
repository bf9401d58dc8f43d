// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as the home option: the parser takes any text, and a home that passes the
// position check can be encoded for the service and written back in the plain form, which
// reads to the same position.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "home_position.hpp"
#include "point_encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto h = pe::parse_home(text);
  if (!h.set) return 0;
  if (!pe::latitude_ok(h.lat) || !pe::longitude_ok(h.lon)) return 0;
  if (pe::encode_points({{h.lat, h.lon}}).empty()) std::abort();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g,%.17g", h.lat, h.lon);
  auto again = pe::parse_home(buf);
  if (!again.set || again.lat != h.lat || again.lon != h.lon) std::abort();
  return 0;
}
