// SPDX-License-Identifier: GPL-3.0-or-later
// text: the small text helpers that readers of files, device strings and wire texts share.
//
// Splitting keeps every piece, empty ones included, so callers count fields as the format
// counts them. Numbers are read and written in the C locale (a point as decimal mark
// whatever LC_NUMERIC says), so a file or a wire text means the same on every desktop.
// Nothing here keeps state or logs; the views returned point into the text given.
#pragma once

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace text {

// ASCII blanks, as isspace reads them in the C locale: " \t\n\v\f\r".
constexpr bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `text` without its leading and trailing blanks.
std::string_view strip(std::string_view text);

// Every piece between the separators: n separators give n + 1 pieces, so "" gives one
// empty piece and "a," gives "a" and "".
std::vector<std::string_view> split(std::string_view text, char sep);
// The same for a separator of several characters (an empty one gives the whole text).
std::vector<std::string_view> split(std::string_view text, std::string_view sep);
// The same cut at any one of the characters of `separators`.
std::vector<std::string_view> split_any(std::string_view text, std::string_view separators);

// The pieces with `sep` between them.
std::string join(const std::vector<std::string_view>& pieces, std::string_view sep);

// The lines of `text` without their "\n" (a "\r" before it stays). A last line without
// its "\n" counts; an empty text has no lines, and "a\n" has one.
std::vector<std::string_view> lines(std::string_view text);

// The whole text as a number of type T (decimal for integers, a point-decimal number
// for floating point, as std::from_chars reads them: no blanks, no '+'); std::nullopt
// when anything else is there or the value is out of T's range.
template <class T>
std::optional<T> parse_number(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The number of type T at the start of the text, read as parse_number reads one, with
// whatever follows it ignored; std::nullopt when none is there or it is out of range.
template <class T>
std::optional<T> leading_number(std::string_view text) {
  T value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// The integer at the start of the text read the way strtol reads one in the C locale:
// leading blanks and a sign, then digits up to the first other character. No digits
// read 0; a value beyond T's range is held at its nearest limit.
template <class T>
T leading_int(std::string_view text) {
  static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
  using U = std::make_unsigned_t<T>;
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const U limit =
      negative ? U(std::numeric_limits<T>::max()) + 1u : U(std::numeric_limits<T>::max());
  U magnitude = 0;
  bool saturated = false;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    const U digit = U(text[i] - '0');
    if (saturated || magnitude > (limit - digit) / 10u) {
      saturated = true;
      continue;
    }
    magnitude = U(magnitude * 10u + digit);
  }
  if (saturated) return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  return negative ? T(U(0) - magnitude) : T(magnitude);
}

// The number at the start of the text read the way strtod reads one in the C locale
// (leading blanks, a sign, "inf", "nan" and hexadecimal included; an overflow reads as
// an infinity). No number reads 0; `found`, when given, tells whether there was one.
double leading_double(std::string_view text, bool* found = nullptr);

// `value` with `decimals` digits after a point, as "%.*f" writes it in the C locale.
std::string format_fixed(double value, int decimals);

// Standard Base64 (RFC 4648 alphabet, '=' padding) read strictly: whole groups of four
// characters of the alphabet, with one or two '=' only at the very end. std::nullopt for
// any other text, the empty text included.
std::optional<std::string> base64_decode(std::string_view text);
// GLib's lenient reading of the same: characters outside the alphabet are skipped and
// what can be decoded is, so it never fails.
std::string base64_decode_lenient(std::string_view text);

}  // namespace text
