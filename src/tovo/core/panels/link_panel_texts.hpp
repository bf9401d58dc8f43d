// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the flight summary, the radio and link statistics panels and the horizon's
// angles, without the toolkit. The number texts keep the blanks of their formats: the
// labels are laid out around them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "telemetry/telem_records.hpp"

namespace odo_texts {

// " m:ss " of a flight time; minutes may pass 59.
std::string flight_time(uint32_t seconds);
// "m:ss" of the time a maximum was reached; empty for 0.
std::string at_time(uint32_t seconds);
// "  %.1f " of the speed in the display unit.
std::string speed(double mps);
// "  %.0f " of a distance in the display unit.
std::string distance(double metres);
// "  %.2f " of amperes from hundredths; none for 0 (the current shows "N/A", greyed).
std::optional<std::string> amps(uint16_t centi_amps);

}  // namespace odo_texts

namespace radio_texts {

// Percent of the 0..1023 range, by integer division.
int rssi_percent(uint16_t rssi);
// An LTM S frame's RSSI byte (0..254) on the 0..1023 range; 255 (and any value above 254)
// is held at 1023.
uint16_t ltm_rssi(uint8_t byte);
// The value and percentage markups in the flight box's big-font height (half of fh1).
std::string value_markup(uint16_t rssi, const std::string& mono, unsigned fh1);
std::string percent_markup(uint16_t rssi, const std::string& mono, unsigned fh1);
// "RSSI" for 0, "LQ" for 1, "RSSI" for anything else, in extra-small type.
std::string title_markup(int kind);

}  // namespace radio_texts

namespace stats_texts {

struct Labels {
  std::string elapsed, rxbytes, txbytes, rxrate, txrate, timeouts, cycle, msgs;
};
Labels of(const TelemStats& s);

}  // namespace stats_texts

namespace horizon {

// The drawing's angles from the telemetry's tenths of a degree: roll 0..360 (negated unless
// the roll is inverted), pitch negated and held at -70..70.
struct Angles {
  double roll = 0.0;
  double pitch = 0.0;
};
Angles from_tenths(int roll, int pitch, bool inverted_roll);
// The stored angles of an update: roll held at 0..360, pitch at -70..70.
Angles clamped(double roll, double pitch);

// The instrument in an allocation: its centre and radius R; none when R would be 0 or less
// (nothing is drawn).
struct Geometry {
  int cx = 0, cy = 0;
  double radius = 0.0;
};
std::optional<Geometry> geometry(int width, int height);
// How far the horizon line lies from the centre for a pitch, in units of the face's radius
// r (10 degrees of pitch move it by 0.134 r).
constexpr double line_offset(double pitch) { return 0.134 * pitch / 10.0; }

}  // namespace horizon

namespace sticks {

// Where a pad draws its stick dot for a pad of w x h: 1000 at the gate's left or bottom
// edge, 2000 at its right or top; values outside that put the dot outside the gate.
struct Dot {
  double x = 0.0, y = 0.0;
};
constexpr Dot dot(double w, double h, double horizontal, double vertical) {
  return {0.1 * w + (horizontal - 1000) / 1000 * 0.8 * w,
          0.1 * h + (2000 - vertical) / 1000 * 0.8 * h};
}
// The dot's green: 0.5 (orange) in the old style, 0 (red) otherwise.
constexpr double dot_green(bool old_style) { return old_style ? 0.5 : 0.0; }

}  // namespace sticks
