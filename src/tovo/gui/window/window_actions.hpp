// SPDX-License-Identifier: GPL-3.0-or-later
// WindowActions: the main window's 51 actions, their start states, the accelerator group,
// full screen and the handlers of the small widgets around the map.
//
// Each action and accelerator goes to the core's WindowCommands; what only the window can
// do comes back here as a WindowTargets call: the mission file choosers, the dock, the
// about dialog, the manual, the shortcuts window, the CLI terminal, full screen, the zoom
// keys and the clipboard. Targets whose windows are not built yet are logged as such. The
// steps are called by the assembly at its places. Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/window_commands.hpp"
#include "core/startup/cli_options.hpp"
#include "gui/dialogs/dirty_dialog.hpp"
#include "gui/dialogs/mission_file_chooser.hpp"

class TovoCore;
class MapDialogs;
class MapEmbed;
class WindowDock;

class WindowActions : public WindowTargets {
 public:
  WindowActions(TovoCore& core, Gtk::ApplicationWindow& window,
                const Glib::RefPtr<Gtk::Builder>& builder, const cli::Options& options);
  ~WindowActions() override;

  // Makes the actions in the table's order and applies the start states.
  void make_actions();
  // The accelerator group, in the table's order.
  void accelerators();
  // The check buttons, the pane divider and the window's full-screen state.
  void widget_handlers(Gtk::Paned* paned);
  void set_map(MapEmbed* map) { map_ = map; }
  void set_dock(WindowDock* dock) { dock_ = dock; }
  void set_map_dialogs(MapDialogs* dialogs) { map_dialogs_ = dialogs; }

  WindowCommands& commands() { return commands_; }
  gui::MissionFileChooser& file_chooser() { return chooser_; }
  gui::DirtyDialog& dirty_dialog() { return dirty_; }
  const Glib::RefPtr<Gtk::AccelGroup>& accel_group() const { return accels_; }
  // What was asked of a window part still to come, in order.
  const std::vector<std::string>& later_calls() const { return later_; }

  // ---- WindowTargets ----
  void open_mission_dialog(bool append) override { chooser_.open(append); }
  void show_dock(unsigned index, bool iconify) override;
  void window_action(std::string_view action) override;
  void window_key(Accel accel) override;
  void later(std::string_view what) override;

 private:
  void audio_test();
  void toggle_full_screen();
  void on_window_state(GdkEventWindowState* event);

  TovoCore& core_;
  Gtk::ApplicationWindow& window_;
  Glib::RefPtr<Gtk::Builder> builder_;
  cli::Options options_;
  WindowCommands commands_;
  gui::MissionFileChooser chooser_;
  gui::DirtyDialog dirty_;
  Glib::RefPtr<Gtk::AccelGroup> accels_;
  MapEmbed* map_ = nullptr;
  WindowDock* dock_ = nullptr;
  MapDialogs* map_dialogs_ = nullptr;
  std::vector<std::string> later_;
  std::vector<sigc::connection> handlers_;
  sigc::connection audio_off_, resize_off_;
};
