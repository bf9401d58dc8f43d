// SPDX-License-Identifier: GPL-3.0-or-later
// tovo-plot-elevations: checks a waypoint mission against the terrain, reports the climb and
// dive angle of every leg, plots the profile with gnuplot and can write a revised mission
// with safe altitudes. The mission editor of tovo runs it; it can be run by hand too.
#include <string>
#include <vector>

#include "plot_app.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return pe::run_tool(args);
}
