// SPDX-License-Identifier: GPL-3.0-or-later
// TovoCursor: the busy and normal pointer shapes over a widget.
#pragma once

#include <gtkmm.h>

class TovoCursor {
 public:
  TovoCursor() = delete;

  // The watch pointer over the widget's window. A widget without a window yet is left
  // alone.
  static void set_busy_cursor(Gtk::Widget* widget);
  // Removes the window's own pointer, so its parent's applies again.
  static void set_normal_cursor(Gtk::Widget* widget);
};
