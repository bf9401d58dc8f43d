// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's window tests start as the program does: the map canvas with GTK, and
// the configuration lookup in the planner's own folder ("tovo-area-planner").
#include <clutter-gtk/clutter-gtk.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  g_set_prgname("tovo-area-planner");
  // The aerial source would ask hosts outside the machine: it has none here.
  for (const char* v : {"TOVO_IMAGERY_METADATA_HOST", "TOVO_IMAGERY_KEY", "TOVO_AERIAL_TILE_HOST"})
    g_unsetenv(v);
  if (gtk_clutter_init(&argc, &argv) != CLUTTER_INIT_SUCCESS) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
