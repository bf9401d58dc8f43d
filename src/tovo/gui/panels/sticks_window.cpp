// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/sticks_window.hpp"

#include <cmath>
#include <cstdio>

#include "core/panels/link_panel_texts.hpp"

namespace {

// Draws two stick pads in a small replay window. The window's update() gives each pad its pair of
// values, which the pad stores before it queues a redraw; on_draw() later passes them with the
// pad's current size to the static draw(). This green level is shared by the pads, and changing it
// queues no redraw, so a new style shows when a pad is next drawn.
double dot_green = 0.0;

}  // namespace

namespace gui {

SticksPad::SticksPad(double vertical, double horizontal, int label_side)
    : vertical_(vertical), horizontal_(horizontal), label_side_(label_side) {}

void SticksPad::update(double vertical, double horizontal) {
  vertical_ = vertical;
  horizontal_ = horizontal;
  queue_draw();
}

void SticksPad::set_old_style(bool old_style) { dot_green = sticks::dot_green(old_style); }

bool SticksPad::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  draw(cr->cobj(), get_allocated_width(), get_allocated_height(), horizontal_, vertical_,
       label_side_);
  return true;
}

void SticksPad::draw(cairo_t* cr, double w, double h, double horizontal, double vertical,
                     int label_side) {
  cairo_set_source_rgba(cr, 0.4, 0.4, 0.4, 0.5);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.5);
  // The gate leaves a tenth free on each side: on a 200 by 200 pad it runs from 20 to 180, as do
  // the cross lines.
  cairo_rectangle(cr, 0.1 * w, 0.1 * h, 0.8 * w, 0.8 * h);
  cairo_fill(cr);
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_move_to(cr, 0.5 * w, 0.1 * h);
  cairo_line_to(cr, 0.5 * w, 0.9 * h);
  cairo_move_to(cr, 0.1 * w, 0.5 * h);
  cairo_line_to(cr, 0.9 * w, 0.5 * h);
  cairo_stroke(cr);

  const auto d = sticks::dot(w, h, horizontal, vertical);
  cairo_set_source_rgb(cr, 1, dot_green, 0);
  // cairo_stroke() has cleared the path, so no line joins the cross to the dot. The radius stays
  // 10 at any pad size.
  cairo_arc(cr, d.x, d.y, 10, 0, 2 * M_PI);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_font_size(cr, 0.042 * w);
  char text[32];
  std::snprintf(text, sizeof text, "%4.0f", horizontal);
  // On a pad 200 wide, side 1 starts the text at x = 180 and any other side at 0.
  cairo_move_to(cr, label_side == 1 ? 0.9 * w : 0.0, 0.5 * h);
  cairo_show_text(cr, text);
  std::snprintf(text, sizeof text, "%4.0f", vertical);
  cairo_move_to(cr, 0.5 * w, 0.95 * h);
  cairo_show_text(cr, text);
}

SticksStickWindow::SticksStickWindow(Gtk::Window* parent, int style) {
  set_default_size(400, 200);
  box_.pack_start(left_, true, true, 2);
  box_.pack_start(right_, true, true, 2);
  add(box_);
  set_title("tovo sticks replay");
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  set_position(Gtk::WIN_POS_MOUSE);
  set_decorated(style == 2);
  if (parent) set_transient_for(*parent);
  // Keeps GTK from painting the theme's background over the one that on_draw() clears.
  set_app_paintable(true);
  // See-through where a compositor can show it; an opaque window otherwise.
  auto screen = get_screen();
  if (auto visual = screen->get_rgba_visual(); visual && screen->is_composited())
    gtk_widget_set_visual(GTK_WIDGET(gobj()), visual->gobj());
  // Closed from its frame (style 2) it only hides, so the core's window stays valid.
  signal_delete_event().connect([this](GdkEventAny*) {
    hide();
    return true;
  });
}

SticksStickWindow::~SticksStickWindow() { active_ = false; }

bool SticksStickWindow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  // SOURCE replaces the pixels, alpha included; with the default operator a fully transparent
  // colour would change nothing. The restore below gives the child widgets the normal operator
  // back.
  cr->set_operator(Cairo::OPERATOR_SOURCE);
  cr->set_source_rgba(0, 0, 0, 0);
  cr->paint();
  cr->restore();
  return Gtk::Window::on_draw(cr);
}

void SticksStickWindow::set_rc_style(bool old_style) { SticksPad::set_old_style(old_style); }

void SticksStickWindow::update(int16_t aileron, int16_t elevator, int16_t rudder,
                               int16_t throttle) {
  // A pad takes its vertical value first, so the order differs from this method's parameters.
  left_.update(throttle, rudder);
  right_.update(elevator, aileron);
}

void SticksStickWindow::show_all() {
  Gtk::Window::show_all();
  active_ = true;
  set_keep_above(true);
}

// The frame's close also comes through here, so active() turns false on that path too.
void SticksStickWindow::hide() {
  active_ = false;
  Gtk::Window::hide();
}

}  // namespace gui
