// SPDX-License-Identifier: GPL-3.0-or-later
// The transmitter sticks of a replayed log: SticksStickWindow holds two SticksPads (throttle
// and rudder on the left, elevator and aileron on the right), each drawing its gate and the
// stick's dot. The window paints its own background see-through where the screen is
// composited; decorated only for style 2. A pad's drawing is a function of a cairo context,
// its size and the two values. Main loop only.
#pragma once

#include <cairo.h>
#include <gtkmm.h>

#include "core/neighbours/sticks_stick_window.hpp"

namespace gui {

class SticksPad : public Gtk::DrawingArea {
 public:
  SticksPad(double vertical, double horizontal, int label_side);
  void update(double vertical, double horizontal);
  double vertical() const { return vertical_; }
  double horizontal() const { return horizontal_; }

  // The dot's green for every pad (0.5 in the old style).
  static void set_old_style(bool old_style);
  static void draw(cairo_t* cr, double w, double h, double horizontal, double vertical,
                   int label_side);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double vertical_, horizontal_;
  int label_side_;
};

class SticksStickWindow : public ::SticksStickWindow, public Gtk::Window {
 public:
  SticksStickWindow(Gtk::Window* parent, int style);
  ~SticksStickWindow() override;

  void set_rc_style(bool old_style) override;
  void update(int16_t aileron, int16_t elevator, int16_t rudder, int16_t throttle) override;
  void show_all() override;
  void hide() override;

  bool active() const { return active_; }
  SticksPad& left() { return left_; }
  SticksPad& right() { return right_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Gtk::Box box_{Gtk::ORIENTATION_HORIZONTAL, 0};
  SticksPad left_{1000, 1500, 0};
  SticksPad right_{1500, 1500, 1};
  bool active_ = false;
};

}  // namespace gui
