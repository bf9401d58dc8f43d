// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as a device string: the endpoint reader, the URI splitter and the
// password masking that every log line of a device string goes through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/transport/link_endpoint.hpp"
#include "link/transport/uri_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)link_endpoint::parse(link_endpoint::device_name(text), 115200,
                             [] { return std::string("127.0.0.1"); });
  (void)link_endpoint::is_bt_address(text);
  (void)uri_parser::parse(text);
  const std::string masked = uri_parser::redact_password(text);
  // Masking is idempotent: what was masked once has no password left to mask.
  if (uri_parser::redact_password(masked) != masked) std::abort();
  return 0;
}
