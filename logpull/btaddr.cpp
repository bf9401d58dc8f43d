// SPDX-License-Identifier: GPL-3.0-or-later
#include "btaddr.hpp"

#include <cctype>
#include <vector>

namespace logpull::btaddr {

// Tells Bluetooth addresses from other device names by shape alone and converts them to bytes;
// str2ba splits the text at colons and field_value reads each piece.
bool looks_like_address(const std::string& name) { return name.size() == 17 && name[2] == ':'; }

static uint8_t field_value(const std::string& f) {
  if (f.empty()) return 0;
  unsigned long v = 0;
  for (char c : f) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    int d = std::isdigit(static_cast<unsigned char>(c))
                ? c - '0'
                : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    v = v * 16 + static_cast<unsigned long>(d);
    // Stopping here keeps v from overflowing on long fields: "1FF" goes 1, 31, 511 and gives 255.
    if (v > 255) return 255;
  }
  return static_cast<uint8_t>(v);
}

std::optional<Address> str2ba(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ':')
      fields.emplace_back();
    else
      fields.back().push_back(c);
  }
  if (fields.size() != 6) return std::nullopt;
  Address a{};
  // Filled backwards: "01:23:45:67:89:AB" puts 0xAB in a[0] and 0x01 in a[5].
  for (size_t i = 0; i < 6; ++i) a[5 - i] = field_value(fields[i]);
  return a;
}

}  // namespace logpull::btaddr
