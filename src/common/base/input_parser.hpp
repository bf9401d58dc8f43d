// SPDX-License-Identifier: GPL-3.0-or-later
// input_parser: what the user types, read back into internal values. Positions come as
// degrees-minutes-seconds with a hemisphere letter ("51:30:00.0N", "513000N",
// "51 30 00s") or as plain decimal degrees; distances and speeds come in the display
// unit of the settings and are returned in metres and m/s, so a value that units:: showed
// reads back to the same SI value.
//
// Also double_parse, the reader of numbers in files and wire texts: always a point as
// decimal mark, whatever the locale.
#pragma once

#include <string_view>

namespace input_parser {

// Degrees; S (or W) in either case makes the value negative. Text that is not
// degrees-minutes-seconds is read as a decimal number (a point or the locale's mark),
// and text with no number reads as 0.
double get_latitude(std::string_view text);
double get_longitude(std::string_view text);

// A number in the display unit, in SI units: kind "d" is a distance (metres), any
// other kind a speed (m/s). A unit outside the tables leaves the number as typed.
double get_scaled_real(std::string_view value, std::string_view kind);
// The same, rounded to the nearest integer (halves away from zero) and held within
// the range of int.
int get_scaled_int(std::string_view value, std::string_view kind);

// The number at the start of `text` (after blanks; a sign, digits, a point and an
// exponent), with a point as decimal mark in every locale. No number, an infinity,
// a NaN and a number beyond the range of double read as 0.
double double_parse(std::string_view text);
// The number at the start of `text` read with a point or the locale's decimal mark,
// whichever reads further; 0 when there is none.
double locale_parse(std::string_view text);

}  // namespace input_parser
