// SPDX-License-Identifier: GPL-3.0-or-later
// FlightFont: the one font height (points) of the big labels of the flight, direction,
// vario and radio views, and the markup attribute put into each big span.
//
// The flight view derives the height from its own width; the other views scale from it.
// One main window per process, so the height is process-wide. Main loop only.
#pragma once

#include <string>

class FlightFont {
 public:
  FlightFont() = delete;

  static constexpr unsigned kStart = 20;

  static unsigned fh1() { return fh1_; }
  static void set_fh1(unsigned points) { fh1_ = points; }
  // "face=\"monospace\"" when figures are to be fixed-width, else empty.
  static const std::string& mono() { return mono_; }
  static void set_mono(bool fixed) { mono_ = fixed ? "face=\"monospace\"" : ""; }

 private:
  static inline unsigned fh1_ = kStart;
  static inline std::string mono_;
};

// The flight view's size rule: each new width sets the font height, unless resizing is off.
class FlightBoxSizer {
 public:
  // A width was allocated; true when the height changed and a redraw is due. `fontfact`
  // is the setting font-fv (percent of the width); with `mono` the height is cut to 90 %.
  bool allocated(int width, int fontfact, bool mono);
  // The height again from the last width, without the monospace cut.
  void check_size(int fontfact);

  void allow(bool allow) { allow_ = allow; }
  bool allowed() const { return allow_; }
  int last_width() const { return last_width_; }

 private:
  bool allow_ = true;
  int last_width_ = 0;
};
