// SPDX-License-Identifier: GPL-3.0-or-later
// tovo-area-planner [area.txt]: plans a survey mission over an area drawn on a map.
#include <clutter-gtk/clutter-gtk.h>

#include <optional>
#include <string>

#include "area_planner.hpp"
#include "base/tovo_settings.hpp"

int main(int argc, char** argv) {
  if (gtk_clutter_init(&argc, &argv) != CLUTTER_INIT_SUCCESS) return 1;
  TovoSettings::require_schema();
  std::optional<std::string> area;
  if (argc > 1) area = argv[1];
  {
    AreaPlanner planner(area);
    planner.run();
  }
  return 0;
}
