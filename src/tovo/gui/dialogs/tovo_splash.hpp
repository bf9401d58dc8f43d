// SPDX-License-Identifier: GPL-3.0-or-later
// gui::TovoSplash: the window shown while the main window is built: the title, the
// program's icon and a status line under it.
//
// run() and update() draw at once by processing every pending event, so other main-loop
// callbacks may run inside them. The window is gone from the screen when the object is:
// the program goes on working before it returns to the main loop, and a splash still
// mapped then would cover the main window and take its close requests. Main loop only.
#pragma once

#include <gtkmm.h>

#include <string_view>

namespace gui {

class TovoSplash : public Gtk::Window {
 public:
  static constexpr const char* kTagline = "<i>Ground control for model aircraft</i>";

  TovoSplash();
  ~TovoSplash() override;
  TovoSplash(const TovoSplash&) = delete;
  TovoSplash& operator=(const TovoSplash&) = delete;
  void run();
  // A null text changes nothing. Without `draw_now` the line is drawn when the main loop
  // next runs: once the link and the tick run, nothing may be handled inside the window's
  // assembly, before its parts are handed to the core.
  void update(const char* text, bool draw_now = true);
  Glib::ustring status() const { return status_.get_label(); }

 private:
  static void drain();

  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Image icon_;
  Gtk::Label status_;
};

}  // namespace gui
