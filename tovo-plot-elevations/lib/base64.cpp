// SPDX-License-Identifier: GPL-3.0-or-later
#include "base64.hpp"

#include <cstdint>

namespace pe {

namespace {

int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> base64_decode(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (c != '\n' && c != '\r') clean.push_back(c);
  // Checked after line breaks are dropped; other blanks stay and fail in value_of. Empty text
  // passes and yields an empty string, not nullopt.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < clean.size(); i += 4) {
    uint32_t acc = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = clean[i + k];
      if (c == '=') {
        // Padding only at the very end, at most two characters.
        if (i + 4 != clean.size() || k < 2) return std::nullopt;
        ++pad;
        // Padding shifts in six zero bits so the group still fills 24 bits: "TQ==" holds 19 and
        // 16, acc >> 16 gives 77 ('M'), and pad 2 drops the other two bytes.
        acc <<= 6;
        continue;
      }
      // A character after '=' in the same group, as in "TQ=A", is refused.
      if (pad) return std::nullopt;
      int v = value_of(c);
      if (v < 0) return std::nullopt;
      acc = (acc << 6) | static_cast<uint32_t>(v);
    }
    out.push_back(static_cast<char>((acc >> 16) & 0xff));
    if (pad < 2) out.push_back(static_cast<char>((acc >> 8) & 0xff));
    if (pad < 1) out.push_back(static_cast<char>(acc & 0xff));
  }
  return out;
}

}  // namespace pe
