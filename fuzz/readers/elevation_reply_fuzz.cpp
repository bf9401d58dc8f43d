// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as the elevation service's reply body, and as a Base64 access key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text.hpp"
#include "core/http/bing_elevations.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto elevations = bing_elevations::parse_reply(body, &error);
  if (!elevations && error.empty()) std::abort();  // a refused reply always says why
  (void)text::base64_decode(body);
  (void)text::base64_decode_lenient(body);
  return 0;
}
