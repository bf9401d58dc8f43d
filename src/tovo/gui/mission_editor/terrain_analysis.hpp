// SPDX-License-Identifier: GPL-3.0-or-later
// gui::TerrainAnalysis: the terrain analysis and the altitude conversion's use of the
// mission home. It reaches the editor only through the core's ListBox (the mission out,
// the revised mission in, the mission home shown and hidden), opens the parameters dialog
// from the mission home, TOVO_HOME or the "elev-plot" defaults, runs the elevation tool and
// shows its report; the mission home's drags update both dialogs and the home's elevation.
// Main loop only.
#pragma once

#include <champlain/champlain.h>

#include <functional>
#include <memory>
#include <string>

#include "core/neighbours/list_box.hpp"
#include "gui/map/fake_home.hpp"
#include "gui/mission_editor/terrain_dialogs.hpp"

namespace gui {

class TerrainAnalysis {
 public:
  // warn gets a markup text for the main window's warning box.
  TerrainAnalysis(::ListBox& list, FakeHome& home, FakeHomeDialog& dialog, AltModeDialog& alt,
                  ChamplainView* view, std::function<void(const std::string&)> warn);
  ~TerrainAnalysis();
  TerrainAnalysis(const TerrainAnalysis&) = delete;
  TerrainAnalysis& operator=(const TerrainAnalysis&) = delete;

  // Prepares and shows the parameters dialog.
  void terrain_mission(bool has_land);
  // Closes the report and the plot windows of earlier runs.
  void remove_plots();
  ScrollView* report() const { return report_.get(); }
  // Runs in flight (for tests).
  int running() const { return running_; }

 private:
  void on_ready(bool run);
  void on_fake_move(double lat, double lon);
  bool inside_view(const geo::Position& p) const;
  geo::Position centre() const;

  ::ListBox& list_;
  FakeHome& home_;
  FakeHomeDialog& dialog_;
  AltModeDialog& alt_;
  ChamplainView* view_;  // referenced
  std::function<void(const std::string&)> warn_;
  std::unique_ptr<ScrollView> report_;
  int running_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<sigc::connection> conns_;
};

}  // namespace gui
