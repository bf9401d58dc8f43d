// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text.hpp"

#include <glib.h>

namespace text {

std::string_view strip(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> split(std::string_view text, char sep) {
  // The separator view points at the parameter, which outlives the call; the pieces point only
  // into the text.
  return split(text, std::string_view(&sep, 1));
}

std::vector<std::string_view> split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> pieces;
  // An empty separator would match at position 0 and remove nothing, so the loop would never end.
  if (sep.empty()) return {text};
  for (;;) {
    const auto cut = text.find(sep);
    // Without a further separator, cut is npos and substr takes the whole rest. "a,,b" gives "a",
    // "" and "b".
    pieces.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return pieces;
    text.remove_prefix(cut + sep.size());
  }
}

std::vector<std::string_view> split_any(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  for (;;) {
    // Each separator character cuts by itself: "a, b" cut at ", " gives "a", "" and "b".
    const auto cut = text.find_first_of(separators);
    pieces.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return pieces;
    text.remove_prefix(cut + 1);
  }
}

std::string join(const std::vector<std::string_view>& pieces, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) out.append(sep);
    out.append(pieces[i]);
  }
  return out;
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  // Testing for emptiness first keeps a final "\n" from adding an empty line.
  while (!text.empty()) {
    const auto end = text.find('\n');
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

double leading_double(std::string_view text, bool* found) {
  // g_ascii_strtod wants a terminated string; like strtod it stops at a NUL.
  const std::string copy(text);
  char* end = nullptr;
  const double value = g_ascii_strtod(copy.c_str(), &end);
  // The end pointer stays at the start when nothing was read, which tells a real 0 from no number.
  if (found) *found = end != copy.c_str();
  return value;
}

std::string format_fixed(double value, int decimals) {
  // Wide enough for the largest double in fixed notation and any sane precision.
  char buf[400];
  // std::to_chars ignores the locale and fails when the buffer is too small; the result is then
  // empty.
  const auto [ptr, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

namespace {

bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '+' || c == '/';
}

// GLib's decoder over a text of known length (g_base64_decode wants a terminated one).
std::string glib_decode(std::string_view text) {
  // Four characters decode to three bytes, and the extra three cover a partial group: 8 characters
  // reserve 9 bytes and fill at most 6.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  // Both must start at zero, as the decoder keeps its position within a group in them.
  gint state = 0;
  guint save = 0;
  const gsize n = g_base64_decode_step(text.data(), text.size(),
                                       reinterpret_cast<guchar*>(out.data()), &state, &save);
  // Drops the reserved bytes the decoder did not fill.
  out.resize(n);
  return out;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  while (pad < 2 && text[text.size() - 1 - pad] == '=') ++pad;
  // Only the counted padding is exempt: "QQ==" checks "QQ" and passes, while "Q===" checks "Q="
  // and is refused.
  for (std::size_t i = 0; i + pad < text.size(); ++i)
    if (!in_alphabet(text[i])) return std::nullopt;
  return glib_decode(text);
}

std::string base64_decode_lenient(std::string_view text) { return glib_decode(text); }

}  // namespace text
