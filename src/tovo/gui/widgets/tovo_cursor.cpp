// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/tovo_cursor.hpp"

#include "base/check.hpp"

// Sets or clears the pointer on a widget's window; a widget without one of its own shares its
// parent's, which then changes as a whole.
void TovoCursor::set_busy_cursor(Gtk::Widget* widget) {
  TOVO_RETURN_IF_FAIL(widget != NULL);
  auto window = widget->get_window();
  if (!window) return;
  window->set_cursor(Gdk::Cursor::create(window->get_display(), Gdk::WATCH));
}

void TovoCursor::set_normal_cursor(Gtk::Widget* widget) {
  TOVO_RETURN_IF_FAIL(widget != NULL);
  auto window = widget->get_window();
  if (!window) return;
  window->set_cursor();
}
