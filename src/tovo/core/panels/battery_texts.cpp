// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/battery_texts.hpp"

#include <algorithm>
#include <array>

#include "core/neighbours/outside_text.hpp"
#include "core/panels/text_printf.hpp"

namespace battery_texts {

namespace {

// Turns battery readings into label texts and Pango markup, with this table indexed by the
// capacity unit number. Texts handed in by the caller are escaped before they enter a span, since
// a "<" or "&" in them would break the markup.
constexpr std::array<std::string_view, 4> kUnits = {"", "%", "mAh", "mWh"};

}  // namespace

std::string current(uint16_t centi_amps) {
  // For example 99 gives "0.99", 1234 gives "12.3" and 10000 gives "100".
  const double amps = centi_amps / 100.0;
  if (centi_amps > 9999) return text_printf::format("%.0f", amps);
  if (centi_amps > 99) return text_printf::format("%.1f", amps);
  return text_printf::format("%.2f", amps);
}

int font_size(int width, int height) { return std::min(width / 4, height / 2); }

std::string_view capacity_unit(int unit) {
  // The sign is tested before the cast, as a negative unit would turn into a huge index.
  return unit >= 0 && static_cast<size_t>(unit) < kUnits.size() ? kUnits[unit] : "";
}

std::string volts_markup(int font, std::string_view text) {
  return text_printf::format("<span font_family='monospace' font='%d'>%s</span>", font,
                             text::markup_escape(text).c_str());
}

std::string amps_markup(int font, std::string_view current) {
  return text_printf::format("<span font_family='monospace' font='%d'>%sA</span>", font,
                             text::markup_escape(current).c_str());
}

std::string mah_markup(int font, uint32_t mah, int unit) {
  // The width of 5 pads small values, so 850 with unit 2 reads "  850mAh".
  return text_printf::format("<span font_family='monospace' font='%d'>%5u%s</span>", font, mah,
                             std::string(capacity_unit(unit)).c_str());
}

}  // namespace battery_texts
