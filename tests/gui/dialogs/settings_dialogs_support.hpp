// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings dialogs' tests share: the window's UI file, a parent window, a settings
// store on the memory backend as the process-wide one, clicks through the X server and
// pictures of the dialogs for review.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "base/tovo_settings.hpp"

namespace dialogs_test {

class Screen {
 public:
  Screen();
  ~Screen();
  Glib::RefPtr<Gtk::Builder> builder;
  Gtk::Window parent;
  std::shared_ptr<TovoSettings> store;
  Glib::RefPtr<Gio::Settings> outside;  // the same keys, as another writer sees them
};

// Waits until the widget is drawn on screen, then clicks its middle with the pointer.
void click(Gtk::Widget& w);
// Saves a picture of the window in the build tree's test-pictures folder.
void picture(Gtk::Window& w, const std::string& name);

}  // namespace dialogs_test
