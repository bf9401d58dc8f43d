// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the imagery metadata reply; a URL found in it goes on to the tile
// template derivation, as it does when a real reply is applied.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mapsources/bing_map.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  MapSource source = bing_map::builtin_source();
  std::string image_url;
  if (bing_map::parse_json(text, source, image_url))
    (void)bing_map::template_from_image_url(image_url);
  (void)bing_map::template_from_image_url(text);
  return 0;
}
