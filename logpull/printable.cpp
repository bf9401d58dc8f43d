// SPDX-License-Identifier: GPL-3.0-or-later
#include "printable.hpp"

namespace logpull {

// Escapes bytes one by one into plain ASCII, so an ESC byte comes out as the four characters \x1b.
std::string printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and spoil the comparisons and the
    // table index.
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x20 && b < 0x7f) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    }
  }
  return out;
}

}  // namespace logpull
