// SPDX-License-Identifier: GPL-3.0-or-later
// gui::EditorTools: what the mission list's context menu opens. It owns the editor's bulk
// dialogs (altitude, speed, shift, shape, replicate), the altitude-mode dialog, the terrain
// analysis with its parameters dialog, and carries each dialog's answer into the list's rows
// through the rules of bulk_edits and alt_modes. The window makes it once the list and the
// mission home exist and the list reaches it while it lives; its menu items stay insensitive
// without it. Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "gui/mission_editor/editor_dialogs.hpp"
#include "gui/mission_editor/terrain_analysis.hpp"
#include "gui/mission_editor/terrain_dialogs.hpp"

class TovoCore;

namespace gui {

class FakeHome;
class ListBox;

class EditorTools {
 public:
  // The dialogs come from the main window's UI file, transient for parent; the list uses the
  // tools until they go.
  EditorTools(TovoCore& core, ListBox& list, FakeHome& home, ChamplainView* view,
              const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window* parent);
  ~EditorTools();
  EditorTools(const EditorTools&) = delete;
  EditorTools& operator=(const EditorTools&) = delete;

  // ---- the menu items ----
  // "Set altitudes" (all) and "Set zero value altitudes" (!all).
  void set_alts(bool all);
  // "Set leg speeds" (all) and "Set zero leg speeds" (!all).
  void set_speeds(bool all);
  void do_deltas();
  // "Add shape": around the selected SET_POI row.
  void add_shapes();
  void replicate_mission();
  // "Convert Altitudes (selection, inet)" and "Update LAND offset (selected, inet)".
  void cvt_alt_mode();
  void land_set_mode();
  void terrain_mission();

  SpeedDialog& speed() { return speed_; }
  AltDialog& alt() { return alt_; }
  WPRepDialog& rep() { return rep_; }
  DeltaDialog& delta() { return delta_; }
  ShapeDialog& shape() { return shape_; }
  AltModeDialog& alt_mode() { return alt_mode_; }
  FakeHomeDialog& home_dialog() { return home_dialog_; }
  TerrainAnalysis& terrain() { return terrain_; }
  // Elevation requests not answered yet.
  int pending_elevations() const { return pending_; }

 private:
  void open_alt_mode(bool land);
  // The altitude-mode dialog's "complete".
  void bing_complete(ListBoxALTMODES mode, int reference, int value);

  TovoCore& core_;
  ListBox& list_;
  FakeHome& home_;
  SpeedDialog speed_;
  AltDialog alt_;
  WPRepDialog rep_;
  DeltaDialog delta_;
  ShapeDialog shape_;
  FakeHomeDialog home_dialog_;
  AltModeDialog alt_mode_;
  TerrainAnalysis terrain_;
  int pending_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<sigc::connection> conns_;
};

}  // namespace gui
