// SPDX-License-Identifier: GPL-3.0-or-later
#include "float_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pe {

std::string format_float(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // Scientific shortest form first: it tells the decimal exponent of the shortest digits.
  auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string text(buf, sci.ptr);
  auto epos = text.find('e');
  int exp = std::atoi(text.c_str() + epos + 1);
  if (v == 0.0) exp = 0;
  if (exp < -4 || exp >= 6) return text;  // to_chars already writes two exponent digits
  auto fix = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, fix.ptr);
}

}  // namespace pe
