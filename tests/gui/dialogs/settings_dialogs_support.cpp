// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_dialogs_support.hpp"

#include <gtest/gtest.h>

#include "main_loop.hpp"
#include "test_support.hpp"
#include "x_pointer.hpp"

namespace dialogs_test {

// Prepares the state a settings dialog test starts from, and gives it real pointer clicks and
// screenshots. Construction resets the keys through a separate settings object and drains the main
// loop before the store reads them, so the store starts from the schema defaults and then becomes
// the process-wide one.
Screen::Screen() {
  outside = Gio::Settings::create(TovoSettings::schema_id);
  for (const auto& k : TovoSettings::find_schema()->list_keys()) outside->reset(k);
  testsupport::drain();
  store = TovoSettings::create();
  store->read_settings();
  tovo_conf = store;
  builder = Gtk::Builder::create_from_file(testsupport::source_path("data/ui/tovo.ui"));
  parent.set_default_size(200, 100);
  parent.show();
}

Screen::~Screen() { tovo_conf.reset(); }

void click(Gtk::Widget& w) {
  // A failed ASSERT returns from this function only, so the calling test goes on without the click
  // having happened.
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return w.get_mapped() && w.get_window() && w.get_allocation().get_width() > 1; }));
  testsupport::drain();
  int x = 0, y = 0;
  // The allocation is added to the window's root origin: origin 100, offset 20 and width 60 put
  // the pointer at x = 150.
  w.get_window()->get_origin(x, y);
  const auto a = w.get_allocation();
  GdkDisplay* display = w.get_display()->gobj();
  xpointer::move_to(display, x + a.get_x() + a.get_width() / 2, y + a.get_y() + a.get_height() / 2);
  testsupport::drain();
  xpointer::button(display, 1, true);
  xpointer::button(display, 1, false);
}

void picture(Gtk::Window& w, const std::string& name) {
  testsupport::pump_until([&] { return w.get_mapped(); });
  testsupport::drain();
  auto win = w.get_window();
  if (!win) return;
  auto pix = Gdk::Pixbuf::create(win, 0, 0, win->get_width(), win->get_height());
  if (!pix) return;
  const std::string dir = testsupport::build_path("test-pictures");
  g_mkdir_with_parents(dir.c_str(), 0755);
  pix->save(dir + "/" + name + ".png", "png");
}

}  // namespace dialogs_test
