// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/art_win.hpp"

#include <cmath>

#include "core/panels/link_panel_texts.hpp"

namespace {

constexpr double SKY[] = {0.117, 0.564, 1.0};
constexpr double GROUND[] = {0.651, 0.435, 0.098};

double rad(double deg) { return deg * M_PI / 180.0; }

// The parameter is a reference to an array of exactly three, so a colour of another length does
// not compile.
void rgb(cairo_t* cr, const double (&c)[3]) { cairo_set_source_rgb(cr, c[0], c[1], c[2]); }

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// A mark from radius r0 to r1 along the direction `deg` from the top, clockwise.
void tick(cairo_t* cr, double deg, double r0, double r1, double width) {
  // Cairo's angle 0 points right and y grows downwards. Taking off 90 degrees puts 0 at the top,
  // (0, -r), and 90 at the right, (r, 0).
  const double a = rad(deg - 90);
  cairo_set_line_width(cr, width);
  line(cr, r0 * std::cos(a), r0 * std::sin(a), r1 * std::cos(a), r1 * std::sin(a));
}

// The tip lies at `inner` and the base at `outer`, so passing an inner radius larger than the
// outer one turns the triangle to point away from the centre.
void triangle(cairo_t* cr, double deg, double inner, double outer, double half_deg) {
  const double a = rad(deg - 90), h = rad(half_deg);
  cairo_move_to(cr, inner * std::cos(a), inner * std::sin(a));
  cairo_line_to(cr, outer * std::cos(a - h), outer * std::sin(a - h));
  cairo_line_to(cr, outer * std::cos(a + h), outer * std::sin(a + h));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The sky, the ground, the horizon line and the pitch ladder, rotated with the roll.
void moving_horizon(cairo_t* cr, double r, double roll, double pitch) {
  cairo_save(cr);
  cairo_rotate(cr, rad(roll));
  const double y0 = horizon::line_offset(pitch) * r;
  rgb(cr, SKY);
  // Half discs of radius 2r around the shifted centre still cover the whole instrument while the
  // shift is at most r. They reach far beyond it, so the caller must have set the round clip.
  cairo_arc(cr, 0, y0, 2 * r, M_PI, 2 * M_PI);
  cairo_fill(cr);
  rgb(cr, GROUND);
  cairo_arc(cr, 0, y0, 2 * r, 0, M_PI);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 0.02 * r);
  line(cr, -r, y0, r, y0);
  const double steps[] = {0.134, 0.268, 0.4};
  const double halves[] = {0.2, 0.3, 0.4};
  // Long lines mark the labelled steps and short ones lie 0.067 r nearer the horizon. For r = 100
  // and i = 1, the long line is 26.8 from the horizon and reaches 30 to each side; the short one
  // is at 20.1 and reaches 10.
  for (int i = 0; i < 3; ++i) {
    for (double side : {-1.0, 1.0}) {
      const double y = y0 + side * steps[i] * r;
      line(cr, -halves[i] * r, y, halves[i] * r, y);
      const double ys = y0 + side * (steps[i] - 0.067) * r;
      line(cr, -0.1 * r, ys, 0.1 * r, ys);
    }
  }
  cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 0.1 * r);
  const char* labels[] = {"10", "20", "30"};
  const double left[] = {-0.35, -0.45, -0.55}, right[] = {0.21, 0.31, 0.41};
  // cairo_show_text starts from the baseline, so text centred on a line needs a baseline a little
  // below it. The upper "10" sits at 0.1 against its line at 0.134, the lower one at 0.17, both
  // about a third of the font height down.
  const double above[] = {0.1, 0.234, 0.368}, below[] = {0.17, 0.302, 0.434};
  for (int i = 0; i < 3; ++i) {
    for (double y : {y0 - above[i] * r, y0 + below[i] * r}) {
      cairo_move_to(cr, left[i] * r, y);
      cairo_show_text(cr, labels[i]);
      cairo_move_to(cr, right[i] * r, y);
      cairo_show_text(cr, labels[i]);
    }
  }
  // Undoes the rotation; roll_scale applies the roll itself and would otherwise turn by twice the
  // angle.
  cairo_restore(cr);
}

// The roll scale: a ring half sky, half ground, veiled, with its marks.
void roll_scale(cairo_t* cr, double r, double roll) {
  cairo_save(cr);
  cairo_rotate(cr, rad(roll));
  // A stroke extends half its width to both sides of its path: 0.15 r around 0.925 r fills the
  // ring from 0.85 r to r, where the marks below start.
  cairo_set_line_width(cr, 0.15 * r);
  rgb(cr, SKY);
  cairo_arc(cr, 0, 0, 0.925 * r, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  rgb(cr, GROUND);
  cairo_arc(cr, 0, 0, 0.925 * r, 0, M_PI);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.3);
  cairo_arc(cr, 0, 0, 0.925 * r, 0, 2 * M_PI);
  cairo_stroke(cr);

  cairo_set_source_rgb(cr, 1, 1, 1);
  tick(cr, 90, 0.85 * r, r, 0.04 * r);
  tick(cr, -90, 0.85 * r, r, 0.04 * r);
  // The marks turn with the roll under the fixed pointer: at a roll of 30 the mark drawn at -30
  // arrives at the top.
  for (double d : {30.0, 60.0}) {
    tick(cr, d, 0.85 * r, 0.96 * r, 0.02 * r);
    tick(cr, -d, 0.85 * r, 0.96 * r, 0.02 * r);
  }
  for (double d : {10.0, 20.0}) {
    tick(cr, d, 0.85 * r, 0.93 * r, 0.015 * r);
    tick(cr, -d, 0.85 * r, 0.93 * r, 0.015 * r);
  }
  triangle(cr, 45, 0.85 * r, 0.93 * r, 3);
  triangle(cr, -45, 0.85 * r, 0.93 * r, 3);
  triangle(cr, 0, 0.85 * r, 0.93 * r, 6);
  cairo_restore(cr);
}

// What stays put: the veil, the pointers, the cover, the stand and the aircraft symbol.
void fixed_overlay(cairo_t* cr, double r) {
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.77 * r, 0, 0, 0.85 * r);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.3, 0.3, 0.1);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, 0.85 * r, 0, 2 * M_PI);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this drops just the one from its
  // creation.
  cairo_pattern_destroy(g);

  cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.15);
  triangle(cr, 0, 0.675 * r, 0.795 * r, 6);
  cairo_set_source_rgb(cr, 1.0, 0.65, 0.0);
  triangle(cr, 0, 0.82 * r, 0.7 * r, 6);

  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  // The closed arc spans 36 to 144 degrees, which is the bottom of the circle, and its chord lies
  // at about 0.593 r. The stand drawn next reaches down to 0.6 r, so the two overlap without a
  // gap.
  cairo_arc(cr, 0, 0, 1.009 * r, 0.2 * M_PI, 0.8 * M_PI);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 0.3 * r, 0.6 * r);
  cairo_line_to(cr, -0.3 * r, 0.6 * r);
  cairo_close_path(cr);
  cairo_fill(cr);

  const double xs[] = {-0.61, -0.2, -0.1, 0, 0.1, 0.2, 0.61};
  const double ys[] = {0, 0, 0.1, 0, 0.1, 0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    // The black pass is 0.06 r wide and the orange one 0.04 r, which leaves a 0.01 r edge on both
    // sides. Shortening the orange ends from 0.61 to 0.6 gives the same edge at the tips, where
    // the line caps add nothing.
    const double reach = pass == 0 ? 1.0 : 0.6 / 0.61;
    cairo_set_line_width(cr, (pass == 0 ? 0.06 : 0.04) * r);
    if (pass == 0) {
      cairo_set_source_rgb(cr, 0, 0, 0);
    } else {
      cairo_set_source_rgb(cr, 1.0, 0.65, 0.0);
    }
    for (int i = 0; i < 7; ++i) {
      const double x = (i == 0 || i == 6 ? xs[i] * reach : xs[i]) * r;
      if (i == 0) {
        cairo_move_to(cr, x, ys[i] * r);
      } else {
        cairo_line_to(cr, x, ys[i] * r);
      }
    }
    cairo_stroke(cr);
  }
}

void rounded_square(cairo_t* cr, double half, double corner) {
  // cairo_arc joins its start to the current point by a straight line. That draws the sides
  // between the corners, but a point left from earlier drawing must be dropped first.
  cairo_new_sub_path(cr);
  cairo_arc(cr, half - corner, -half + corner, corner, -M_PI / 2, 0);
  cairo_arc(cr, half - corner, half - corner, corner, 0, M_PI / 2);
  cairo_arc(cr, -half + corner, half - corner, corner, M_PI / 2, M_PI);
  cairo_arc(cr, -half + corner, -half + corner, corner, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

namespace gui {

void AthHorizon::update(double roll, double pitch) {
  const auto a = horizon::clamped(roll, pitch);
  roll_ = a.roll;
  pitch_ = a.pitch;
  // This only requests a redraw; GTK calls on_draw later from the main loop, with the angles
  // stored by then.
  queue_draw();
}

bool AthHorizon::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  draw(cr->cobj(), get_allocated_width(), get_allocated_height(), roll_, pitch_);
  return true;
}

void AthHorizon::draw(cairo_t* cr, int width, int height, double roll, double pitch) {
  const auto g = horizon::geometry(width, height);
  if (!g) return;
  // The instrument face takes 0.9 of the radius and leaves the rest as a rim. The helpers draw
  // around (0, 0), so they rely on the translation below.
  const double R = g->radius, r = 0.9 * R;
  cairo_save(cr);
  cairo_translate(cr, g->cx, g->cy);

  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  rounded_square(cr, R, R / 4);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_arc(cr, 0, 0, R, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.6, 0.5, 0.5);
  cairo_arc(cr, 0, 0, 0.96 * R, 0, 2 * M_PI);
  cairo_stroke(cr);

  // The same path is filled, stroked and then used as the clip for the moving parts. The restore
  // after them lifts the clip, which fixed_overlay needs because its cover reaches 1.009 r.
  cairo_save(cr);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.01 * r);
  cairo_stroke_preserve(cr);
  cairo_clip(cr);
  moving_horizon(cr, r, roll, pitch);
  roll_scale(cr, r, roll);
  cairo_restore(cr);

  fixed_overlay(cr, r);
  cairo_restore(cr);
}

ArtWin::ArtWin(bool inverted_roll, int size) : inverted_roll_(inverted_roll) {
  box_.pack_start(horizon_, true, true, 0);
  box_.set_size_request(size, size);
  box_.show_all();
}

void ArtWin::update(int roll, int pitch, bool visible) {
  // While hidden, the horizon keeps its last angles and asks for no redraw; it catches up at the
  // next visible update.
  if (!visible) return;
  const auto a = horizon::from_tenths(roll, pitch, inverted_roll_);
  horizon_.update(a.roll, a.pitch);
}

}  // namespace gui
