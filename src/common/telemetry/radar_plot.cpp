// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/radar_plot.hpp"

// Empties the name and date-time; the other fields keep their values.
void RadarPlot::destroy() {
  name.clear();
  name.shrink_to_fit();
  dt = Glib::DateTime();
}
