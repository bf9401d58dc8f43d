// SPDX-License-Identifier: GPL-3.0-or-later
// The start of a GUI test program that shows a map: GTK with Clutter, and gtkmm, on the
// test's X display.
#include <clutter-gtk/clutter-gtk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (gtk_clutter_init(&argc, &argv) != CLUTTER_INIT_SUCCESS) {
    fprintf(stderr, "no display for Clutter\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  return RUN_ALL_TESTS();
}
