// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/flight_font.hpp"

namespace {

// Derives the shared font height from a width and a percentage, with negative inputs taken as 0;
// width 400 at 12 % gives 48.
unsigned height_of(int width, int fontfact) {
  const unsigned w = width > 0 ? static_cast<unsigned>(width) : 0u;
  const unsigned f = fontfact > 0 ? static_cast<unsigned>(fontfact) : 0u;
  return w * f / 100;
}

}  // namespace

bool FlightBoxSizer::allocated(int width, int fontfact, bool mono) {
  bool redraw = false;
  if (allow_ && width != last_width_) {
    unsigned h = height_of(width, fontfact);
    if (mono) h = h * 90 / 100;
    FlightFont::set_fh1(h);
    redraw = true;
  }
  // Kept even while resizing is off, so check_size works from the newest width.
  last_width_ = width;
  return redraw;
}

void FlightBoxSizer::check_size(int fontfact) {
  FlightFont::set_fh1(height_of(last_width_, fontfact));
}
