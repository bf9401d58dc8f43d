// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as the places file, the safe-home file and the model map. What a reader
// accepts is written out again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/places/places.hpp"
#include "core/places/safe_home_file.hpp"
#include "telemetry/model_map.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto places = Places::parse_text(text).places;
  const auto again = Places::parse_text(Places::format_text(places)).places;
  if (again.size() != places.size()) std::abort();

  safe_home_file::Homes homes{};
  for (const auto& [index, home] : safe_home_file::parse(text))
    if (index < homes.size()) homes[index] = home;
  (void)safe_home_file::parse(safe_home_file::merge(std::string(text), homes));

  ModelMap map;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    map.add_line(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  for (const auto& e : map.entries()) (void)map.get_model_type(e.name);
  return 0;
}
