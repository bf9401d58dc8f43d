// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/text_printf.hpp"

#include <cstdarg>
#include <cstdio>

namespace text_printf {

std::string format(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list again;
  // The first vsnprintf uses up ap, so a second pass over the arguments needs this copy.
  va_copy(again, ap);
  char buf[256];
  const int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  std::string out;
  if (n < 0) {
    va_end(again);
    return out;
  }
  if (static_cast<size_t>(n) < sizeof buf) {
    out.assign(buf, static_cast<size_t>(n));
  } else {
    // One more byte for the terminator: 300 characters are written into 301 bytes, then the string
    // is cut back to 300.
    out.resize(static_cast<size_t>(n) + 1);
    vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

}  // namespace text_printf
