// SPDX-License-Identifier: GPL-3.0-or-later
// The profile plot through gnuplot: two tab-separated data files and a script in a private
// temporary folder, drawn in an interactive window, into an SVG file, or both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile.hpp"
#include "stop.hpp"

namespace pe {

enum GnuplotTerm : int { kTermQt = 1, kTermWxt = 2, kTermX11 = 4 };

struct PlotSettings {
  bool window = true;  // an interactive window (no "no-graph")
  std::string svg;     // an SVG file, when not empty
  int margin = 0;
  bool adjusted = false;  // a revised mission is made: draw the adjusted curve
  bool keep = false;      // keep the folder and its files
};

// The interactive terminals named in the text of "gnuplot -e 'set terminal'".
int terminals_in(const std::string& listing);
// The interactive terminals that the gnuplot on the PATH offers (kTerm* bits); nullopt, with
// the reason, when gnuplot cannot be run or fails.
std::optional<int> gnuplot_caps(std::string& why);
// The terminal used for a window: qt, else wxt, else x11; empty when none.
std::string pick_terminal(int caps);

// An SVG file name the script can quote safely; false with the reason.
bool svg_name_ok(const std::string& name, std::string& why);

// The text of terrain.csv, and the lowest ground elevation in it (starting from 99999).
std::string terrain_csv(const std::vector<int>& samples, double length, int margin, int& lowest);
std::string mission_csv(const std::vector<Point>& pts, int& lowest);

// The script; `terminal` is the interactive terminal, empty when none is needed or found.
std::string plot_script(const std::vector<Point>& pts, const PlotSettings& s,
                        const std::string& terminal, const std::string& terrain_file,
                        const std::string& mission_file, int lowest);

// The whole plot step; nothing without a window or an SVG file.
MaybeStop plot_mission(const std::vector<Point>& pts, const std::vector<int>& samples,
                       const PlotSettings& s);

}  // namespace pe
