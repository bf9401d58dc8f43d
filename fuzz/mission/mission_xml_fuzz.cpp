// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as mission XML, measures what it got, writes it back and reads
// that again: every item must survive the round trip.
#include "mission/xml_io.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
size_t count_items(const std::vector<Mission>& ms) {
  size_t n = 0;
  for (const auto& m : ms) n += m.size();
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto read = xml_io::read_xml_string(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read) return 0;
  const std::vector<Mission>& missions = *read;
  for (const auto& m : missions) {
    double d;
    int loiter;
    m.calculate_distance(d, loiter);
    m.is_valid(120);
  }
  const std::string text = xml_io::to_xml_string(missions, (size & 1) != 0);
  // What the writer wrote must read back, item for item.
  auto again = xml_io::read_xml_string(text);
  if (!again || count_items(*again) != count_items(missions)) std::abort();
  return 0;
}
