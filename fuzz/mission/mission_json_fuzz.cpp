// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as mission JSON, measures what it got, writes it back and reads
// that again: the same missions with the same items must come back.
#include "mission/json_io.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto read = json_io::from_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read) return 0;
  const std::vector<Mission>& missions = *read;
  for (const auto& m : missions) {
    double d;
    int loiter;
    m.calculate_distance(d, loiter);
    m.is_valid(120);
  }
  auto again = json_io::from_json(json_io::to_json(missions, (size & 1) != 0));
  if (!again || again->size() != missions.size()) std::abort();
  for (size_t i = 0; i < missions.size(); i++)
    if ((*again)[i].size() != missions[i].size()) std::abort();
  return 0;
}
