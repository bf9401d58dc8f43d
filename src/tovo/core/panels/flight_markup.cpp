// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/flight_markup.hpp"

#include <cmath>

#include "base/pos_format.hpp"
#include "base/units.hpp"
#include "core/panels/text_printf.hpp"

using text_printf::format;

namespace flight_markup {

namespace {

// Builds the views' Pango markup from one FlightData and a font height. box caps the height,
// shrinks single fields whose numbers grow long, then formats each field, using trimfp, fix_name
// and hdop_text for the parts. dirn and vario scale the uncapped height by fixed fractions.
// Nothing is stored between calls, so the same input and unit settings give the same markup.
constexpr unsigned kCap = 96;
constexpr unsigned kCapAlt = 86;

}  // namespace

std::string trimfp(double v) { return v > 9.95 ? format("%3.0f", v) : format("%.1f", v); }

std::string hdop_text(double hdop, unsigned font) {
  // Written as !(hdop < 100.0) so that NaN, which fails every comparison, also gives an empty
  // text.
  if (hdop == -1.0 || !(hdop < 100.0)) return {};
  const std::string h = hdop > 9.95   ? format("%.0f", hdop)
                        : hdop > 0.95 ? format("%.1f", hdop)
                                      : format("%.2f", hdop);
  return format(" / <span font='%u'>%s</span>", font, h.c_str());
}

std::string fix_name(unsigned fix) { return units::fix(fix > 3 ? fix - 1 : fix); }

Box box(const FlightData& d, unsigned fh1, bool dms, bool mono_fixed, const std::string& mono) {
  Box b;
  const char* m = mono.c_str();
  // The position font comes from the height before its cap.
  const unsigned h = fh1;
  // At height 120 the position font is 60, or 54 with dms, while the large figures stop at 96.
  const unsigned p = dms ? h * 45 / 100 : h / 2;
  unsigned f, a;
  if (h > kCap) {
    b.fh1 = kCap;
    f = kCap;
    a = kCapAlt;
  } else {
    b.fh1 = h;
    f = h;
    // At height 96 this gives 86, the same as kCapAlt, so the altitude font does not jump where
    // the cap sets in.
    a = h * 90 / 100;
  }

  double v = units::distance(d.estalt / 100.0);
  // Rounding comes before the size tests, so 999.6 counts as 1000 and takes the smaller font that
  // its four digits need.
  if (v < 0 || v > 20) v = std::round(v);  // halves away from zero
  if (v > 9999 || v < -999)
    a = a * 60 / 100;
  else if (v > 999 || v < -99)
    a = a * 75 / 100;

  const unsigned r = d.range;
  if (r > 9999)
    f = f * 60 / 100;
  else if (r > 999)
    f = f * 75 / 100;

  int brg = d.direction;
  // Made positive before the reciprocal is taken, as % keeps a negative sign: -90 becomes 270, and
  // its reciprocal is 90.
  if (brg < 0) brg += 360;
  if (d.recip) brg = (brg + 180) % 360;

  b.lat = format("<span %s font='%u'>%s</span>", m, p, pos_format::lat(d.lat, dms).c_str());
  b.lon = format("<span %s font='%u'>%s</span>", m, p, pos_format::lon(d.lon, dms).c_str());
  b.rng = format("Range <span %s font='%u'>%.0f</span>%s", m, f, units::distance(r),
                 units::distance_units().c_str());
  b.bearing = format("Bearing <span %s font='%u'>%03d°</span>", m, b.fh1, brg);
  // The heading shares the altitude's font, reduced with it.
  b.hdr = format("Heading <span %s font='%u'>%03d°</span>", m, a, static_cast<int>(d.hdr));
  b.alt = format("Alt <span %s font='%u'>%s</span>%s", m, a, trimfp(v).c_str(),
                 units::distance_units().c_str());

  const double s = units::speed(d.spd);
  unsigned sfont = b.fh1;
  // A third digit shrinks the speed to 75 %, so a font of 96 becomes 72; with fixed-width figures
  // it keeps its size.
  if (!mono_fixed && s >= 100) sfont = sfont * 75 / 100;
  b.spd = format("Speed <span %s font='%u'>%s</span>%s", m, sfont, trimfp(s).c_str(),
                 units::speed_units().c_str());
  b.sats = format("Sats <span %s font='%u'>%d</span> %s%s", m, b.fh1, d.nsat,
                  fix_name(d.fix).c_str(), hdop_text(d.hdop, p).c_str());
  return b;
}

Dirn dirn(const FlightData& d, unsigned fh1) {
  const unsigned font = fh1 / 2;
  // The cast drops the fraction, so a course of 359.9 shows as 359° and not as 360°.
  return {format("<span font='%u'>%03d°</span>", font, static_cast<int>(d.hdr)),
          format("<span font='%u'>%03d°</span>", font, static_cast<int>(d.cse))};
}

Vario vario(int vario, unsigned fh1, const std::string& mono) {
  Vario out;
  out.font = fh1 * 75 / 100;
  out.arrow = vario > 0 ? Arrow::up : vario < 0 ? Arrow::down : Arrow::level;
  out.markup = format("<span %s font='%u'>%6.2f</span>%s", mono.c_str(), out.font,
                      units::speed(vario / 100.0), units::speed_units().c_str());
  return out;
}

}  // namespace flight_markup
