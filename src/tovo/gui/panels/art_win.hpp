// SPDX-License-Identifier: GPL-3.0-or-later
// The artificial horizon: AthHorizon draws the round instrument from a roll and a pitch (in
// the drawing's degrees), ArtWin holds it in the dock's box and turns the telemetry's
// tenths of a degree into those angles. The drawing is a function of a cairo context, a
// size and the two angles, so it is checked on an image surface. Main loop only.
#pragma once

#include <cairo.h>
#include <gtkmm.h>

#include "core/neighbours/art_win.hpp"

namespace gui {

class AthHorizon : public Gtk::DrawingArea {
 public:
  // The stored angles (roll held at 0..360, pitch at -70..70) and a redraw.
  void update(double roll, double pitch);
  double roll() const { return roll_; }
  double pitch() const { return pitch_; }

  // The instrument for an allocation of width x height; nothing when it is too small.
  static void draw(cairo_t* cr, int width, int height, double roll, double pitch);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double roll_ = 0.0, pitch_ = 0.0;
};

class ArtWin : public ::ArtWin {
 public:
  // The box's size request is size x size (the setting ah-size).
  ArtWin(bool inverted_roll, int size);

  void update(int roll, int pitch, bool visible) override;

  Gtk::Box* box() { return &box_; }
  AthHorizon& horizon() { return horizon_; }

 private:
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 0};
  AthHorizon horizon_;
  bool inverted_roll_;
};

}  // namespace gui
