// SPDX-License-Identifier: GPL-3.0-or-later
// The window test program's start: GTK and the map canvas on the test's X display, and a
// session bus of the
// program's own, named in the environment before GIO first reaches for one, so the bus
// name the window owns is not shared with other tests.
#include <clutter-gtk/clutter-gtk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "base/tovo_utils.hpp"
#include "private_bus.hpp"

testsupport::PrivateBus* window_test_bus = nullptr;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The aerial source would ask hosts outside the machine: it has none here.
  for (const char* v : {"TOVO_IMAGERY_METADATA_HOST", "TOVO_IMAGERY_KEY", "TOVO_AERIAL_TILE_HOST"})
    g_unsetenv(v);
  // The map canvas starts with GTK, as in the program.
  if (gtk_clutter_init(&argc, &argv) != CLUTTER_INIT_SUCCESS) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  // The program's files are looked up under its own name.
  TovoUtils::set_app_name("tovo");
  testsupport::PrivateBus bus(testsupport::BusKind::session);
  window_test_bus = &bus;
  return RUN_ALL_TESTS();
}
