// SPDX-License-Identifier: GPL-3.0-or-later
// flight_markup: the markup of the flight, direction and vario views from one FlightData.
//
// All font arithmetic is in unsigned integers, as the sizes are points. Numbers follow the
// numeric locale; positions and units come from pos_format and units (the user's settings).
#pragma once

#include <string>

#include "core/panels/flight_data.hpp"

namespace flight_markup {

struct Box {
  std::string lat, lon, rng, bearing, hdr, alt, spd, sats;
  unsigned fh1 = 0;  // the font height after its cap at 96
};

// The flight view at font height `fh1`: `dms` is the setting display-dms, `mono_fixed`
// whether fixed-width figures were asked for and `mono` the span attribute.
Box box(const FlightData& d, unsigned fh1, bool dms, bool mono_fixed, const std::string& mono);

// "%3.0f" above 9.95, else "%.1f".
std::string trimfp(double v);
// " / <span font='%u'>%s</span>" of an HDOP below 100 ("%.0f" above 9.95, "%.1f" above 0.95,
// else "%.2f"); empty for none (-1) or 100 and above.
std::string hdop_text(double hdop, unsigned font);
// The fix name: values above 3 drop by one, then units::fix.
std::string fix_name(unsigned fix);

struct Dirn {
  std::string heading, course;
};
Dirn dirn(const FlightData& d, unsigned fh1);

enum class Arrow { up, down, level };
struct Vario {
  unsigned font = 0;  // the arrows' size is 4 x this in pixels
  Arrow arrow = Arrow::level;
  std::string markup;
};
// `vario` in cm/s, shown in the ground-speed unit.
Vario vario(int vario, unsigned fh1, const std::string& mono);

}  // namespace flight_markup
