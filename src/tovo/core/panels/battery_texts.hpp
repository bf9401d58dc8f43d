// SPDX-License-Identifier: GPL-3.0-or-later
// battery_texts: the battery box's texts: the current, and the markup of the voltage,
// current and capacity labels at the box's font size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace battery_texts {

// Amperes from centiamperes: "%.0f" above 9999, "%.1f" above 99, else "%.2f".
std::string current(uint16_t centi_amps);
// The box's font size for its allocation: min(width / 4, height / 2).
int font_size(int width, int height);
// The unit texts of the capacity units 1 "%", 2 "mAh", 3 "mWh" ("" for 0).
std::string_view capacity_unit(int unit);

// "<span font_family='monospace' font='%d'>%s</span>" of the (escaped) voltage text.
std::string volts_markup(int font, std::string_view text);
// The same with "%sA" of the current text.
std::string amps_markup(int font, std::string_view current);
// The same with "%5u%s" of the capacity and its unit text.
std::string mah_markup(int font, uint32_t mah, int unit);

}  // namespace battery_texts
