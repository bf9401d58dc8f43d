// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/input_parser.hpp"

#include "base/units.hpp"

#include <glib.h>
#include <langinfo.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Parsed {
  double value = 0.0;
  size_t length = 0;  // characters read, 0 when there was no number
};

// A point-decimal number at the start of `s`.
Parsed parse_prefix(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  size_t start = i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    start = ++i;
  }
  // Only digits or a point and a digit begin a number: no infinities, NaNs or hex.
  const bool digit_first = i < s.size() && is_digit(s[i]);
  const bool point_first = i + 1 < s.size() && s[i] == '.' && is_digit(s[i + 1]);
  if (!digit_first && !point_first) return {};

  double v = 0.0;
  const char* first = s.data() + start;
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return {};
  const size_t length = static_cast<size_t>(end - s.data());
  // Overflow and underflow alike give 0, so callers never see an infinity.
  if (ec == std::errc::result_out_of_range) return {0.0, length};
  return {neg ? -v : v, length};
}

// The three groups of degrees, minutes and seconds, and the hemisphere letter. The
// seconds may carry a decimal comma, as a decimal-comma locale shows them. Compiled
// once and kept for the life of the process; matched byte-wise, the patterns being
// ASCII, so text that is not UTF-8 is safe too.
GRegex* compile(const char* pattern) {
  const auto flags = static_cast<GRegexCompileFlags>(G_REGEX_CASELESS | G_REGEX_RAW);
  GRegex* re = g_regex_new(pattern, flags, static_cast<GRegexMatchFlags>(0), nullptr);
  g_assert(re != nullptr);
  return re;
}

GRegex* lat_pattern() {
  static GRegex* const re = compile(R"(^(\d{1,2})[ :\-]?(\d{2})[ :\-]?([0-9\.,]{2,5})([NS]))");
  return re;
}

GRegex* lon_pattern() {
  static GRegex* const re = compile(R"(^(\d{1,3})[ :\-]?(\d{2})[ :\-]?([0-9\.,]{2,5})([EW]))");
  return re;
}

std::string_view group(GMatchInfo* info, std::string_view text, int n) {
  int start = -1, end = -1;
  if (!g_match_info_fetch_pos(info, n, &start, &end) || start < 0) return {};
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

double seconds_value(std::string_view text) {
  std::string s(text);
  for (auto& c : s)
    if (c == ',') c = '.';
  return input_parser::double_parse(s);
}

double parse_position(std::string_view text, GRegex* re, char negative) {
  if (text.data() == nullptr) text = "";
  GMatchInfo* info = nullptr;
  const bool matched = g_regex_match_full(re, text.data(), static_cast<gssize>(text.size()), 0,
                                          static_cast<GRegexMatchFlags>(0), &info, nullptr);
  std::unique_ptr<GMatchInfo, decltype(&g_match_info_free)> hold(info, &g_match_info_free);
  if (!matched) return input_parser::locale_parse(text);
  const double d = input_parser::double_parse(group(info, text, 1));
  const double mins = input_parser::double_parse(group(info, text, 2));
  const double secs = seconds_value(group(info, text, 3));
  const double v = d + (mins + secs / 60.0) / 60.0;
  const auto h = group(info, text, 4);
  return g_ascii_toupper(h.front()) == negative ? -v : v;
}

}  // namespace

namespace input_parser {

double double_parse(std::string_view text) { return parse_prefix(text).value; }

double locale_parse(std::string_view text) {
  const Parsed point = parse_prefix(text);
  const std::string_view mark = nl_langinfo(RADIXCHAR);
  if (mark.empty() || mark == ".") return point.value;
  const size_t at = text.find(mark);
  if (at == std::string_view::npos) return point.value;
  std::string copy;
  copy.reserve(text.size());
  copy.append(text.substr(0, at)).push_back('.');
  copy.append(text.substr(at + mark.size()));
  const Parsed local = parse_prefix(copy);
  // The replacement shortens the text when the mark is longer than one byte.
  const size_t local_length = local.length > at ? local.length + mark.size() - 1 : local.length;
  return local_length > point.length ? local.value : point.value;
}

double get_latitude(std::string_view text) { return parse_position(text, lat_pattern(), 'S'); }

double get_longitude(std::string_view text) { return parse_position(text, lon_pattern(), 'W'); }

double get_scaled_real(std::string_view value, std::string_view kind) {
  const double v = locale_parse(value);
  if (v == 0.0) return v;
  const auto factor = kind == "d" ? units::distance_factor(units::distance_unit())
                                  : units::speed_factor(units::speed_unit());
  return factor ? v / *factor : v;
}

int get_scaled_int(std::string_view value, std::string_view kind) {
  const double v = std::round(get_scaled_real(value, kind));
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  if (v <= lo) return std::numeric_limits<int>::min();
  if (v >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace input_parser
