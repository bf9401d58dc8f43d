// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/link_panel_texts.hpp"

#include <algorithm>

#include "base/units.hpp"
#include "core/panels/text_printf.hpp"

using text_printf::format;

namespace odo_texts {

// Minutes are not carried into hours: 3725 seconds gives 62:05 between the blanks.
std::string flight_time(uint32_t seconds) {
  return format(" %u:%02u ", seconds / 60, seconds % 60);
}

std::string at_time(uint32_t seconds) {
  return seconds == 0 ? std::string() : format("%u:%02u", seconds / 60, seconds % 60);
}

std::string speed(double mps) { return format("  %.1f ", units::speed(mps)); }

std::string distance(double metres) { return format("  %.0f ", units::distance(metres)); }

// Dividing by 100.0 keeps the fraction, so 1234 hundredths reads 12.34.
std::optional<std::string> amps(uint16_t centi_amps) {
  if (centi_amps == 0) return std::nullopt;
  return format("  %.2f ", centi_amps / 100.0);
}

}  // namespace odo_texts

namespace radio_texts {

// Multiplying first matters, as rssi / 1023 alone would be 0 for every value below 1023. For 512
// it is 51200 / 1023 = 50.
int rssi_percent(uint16_t rssi) { return rssi * 100 / 1023; }

// The byte is widened to int before the product, so nothing overflows. 127 gives 511; 255 would
// give 1027, which the minimum brings down to 1023.
uint16_t ltm_rssi(uint8_t byte) { return static_cast<uint16_t>(std::min(byte * 1023 / 254, 1023)); }

std::string value_markup(uint16_t rssi, const std::string& mono, unsigned fh1) {
  return format("<span %s font='%u'>%hu</span>", mono.c_str(), fh1 / 2, rssi);
}

std::string percent_markup(uint16_t rssi, const std::string& mono, unsigned fh1) {
  return format("<span %s font='%u'>%d%%</span>", mono.c_str(), fh1 / 2, rssi_percent(rssi));
}

std::string title_markup(int kind) {
  return format("<span size='xx-small'>%s</span>", kind == 1 ? "LQ" : "RSSI");
}

}  // namespace radio_texts

namespace stats_texts {

Labels of(const TelemStats& s) {
  Labels l;
  l.elapsed = format("%.0f s", s.elapsed);
  l.rxbytes = format("%lu b", static_cast<unsigned long>(s.rxbytes));
  l.txbytes = format("%lu b", static_cast<unsigned long>(s.txbytes));
  l.rxrate = format("%.0f b/s", s.rxrate);
  l.txrate = format("%.0f b/s", s.txrate);
  l.timeouts = format("%lu", static_cast<unsigned long>(s.timeouts));
  l.cycle = format("%lu ms", static_cast<unsigned long>(s.avg_cycle));
  l.msgs = format("%lu", static_cast<unsigned long>(s.msgs));
  return l;
}

}  // namespace stats_texts

namespace horizon {

// A roll of 100 tenths becomes 10, is negated to -10 and wrapped to 350; with an inverted roll it
// stays 10. A single turn is added, and clamped() bounds what is left.
Angles from_tenths(int roll, int pitch, bool inverted_roll) {
  // Tenths are divided as integers: the instrument shows whole degrees.
  int r = roll / 10;
  if (!inverted_roll) r = -r;
  if (r < 0) r += 360;
  return clamped(r, -(pitch / 10));
}

Angles clamped(double roll, double pitch) {
  return {std::clamp(roll, 0.0, 360.0), std::clamp(pitch, -70.0, 70.0)};
}

// Half the shorter side less a margin of 5 is the radius: 100 x 60 gives centre 50, 30 and radius
// 25. A shorter side below 12 gives none, since 11 / 2 - 5 is 0.
std::optional<Geometry> geometry(int width, int height) {
  Geometry g;
  g.cx = width / 2;
  g.cy = height / 2;
  g.radius = std::min(width / 2, height / 2) - 5;
  if (g.radius <= 0) return std::nullopt;
  return g;
}

}  // namespace horizon
