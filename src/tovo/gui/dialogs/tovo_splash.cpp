// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/tovo_splash.hpp"

namespace gui {

// The constructor stacks title, icon and status line in one box without showing anything; run()
// then shows the window and update() replaces the status text. Both reach the screen through
// drain(), which handles what is pending and returns without waiting for more.
TovoSplash::TovoSplash() : Gtk::Window(Gtk::WINDOW_POPUP) {
  set_type_hint(Gdk::WINDOW_TYPE_HINT_SPLASHSCREEN);
  set_gravity(Gdk::GRAVITY_CENTER);
  set_decorated(false);
  set_position(Gtk::WIN_POS_CENTER_ALWAYS);
  set_default_size(480, 256);
  set_keep_above(true);
  title_.set_markup("<span font='72' weight='bold'>tovo</span>");
  icon_.set_from_icon_name("tovo_icon", Gtk::ICON_SIZE_DIALOG);
  icon_.set_pixel_size(160);
  status_.set_use_markup(true);
  status_.set_markup(kTagline);
  box_.pack_start(title_, false, false, 0);
  box_.pack_start(icon_, false, false, 0);
  box_.pack_start(status_, false, false, 0);
  add(box_);
}

TovoSplash::~TovoSplash() {
  hide();
  // The unmap would otherwise wait in the display's queue until the main loop runs.
  if (auto display = get_display()) display->flush();
}

void TovoSplash::drain() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void TovoSplash::run() {
  show_all();
  drain();
}

void TovoSplash::update(const char* text, bool draw_now) {
  if (!text) return;
  // The label has use-markup on, so the text is parsed as Pango markup and a literal & or < must
  // arrive escaped.
  status_.set_label(text);
  if (draw_now) drain();
}

}  // namespace gui
