// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/connection/protocol_choice.hpp"

#include <charconv>

namespace protocol_choice {

// Turns a chooser id into a protocol mask; from_chars must consume the whole text, so "12x", "+5"
// and " 7" all give none.
std::optional<MWSerialPMask> parse_id(std::string_view id) {
  unsigned value = 0;
  const char* end = id.data() + id.size();
  const auto r = std::from_chars(id.data(), end, value);
  if (id.empty() || r.ec != std::errc() || r.ptr != end || value == 0 || value > 255)
    return std::nullopt;
  return static_cast<MWSerialPMask>(value);
}

}  // namespace protocol_choice
