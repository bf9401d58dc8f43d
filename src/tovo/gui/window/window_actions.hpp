// SPDX-License-Identifier: GPL-3.0-or-later
// WindowActions: the main window's 51 actions, their start states, the accelerator group,
// full screen and the handlers of the small widgets around the map.
//
// Each action and accelerator goes to the core's WindowCommands; what only the window can
// do comes back here as a WindowTargets call: the mission file choosers, the dock, the
// about dialog, the manual, the shortcuts window, the CLI terminal, full screen, the KML
// and video dialogs, and the map's keys (MapControls: zoom, recentring, the clipboard, the
// measuring layer). Targets whose windows are not built yet are logged as such. The about
// dialog and the shortcuts window only hide when closed; a window resize puts the pane
// divider back at its stored share. The steps are called by the assembly at its places.
// Main loop only.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/window_commands.hpp"
#include "core/startup/cli_options.hpp"
#include "gui/dialogs/dirty_dialog.hpp"
#include "gui/dialogs/mission_file_chooser.hpp"

class TovoCore;
class KmlDialogs;
class MapControls;
class VideoWindows;
class MapDialogs;
class MapEmbed;
class WindowDock;
namespace window_parts {
class Measuring;
}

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
  void set_dock(WindowDock* dock) { dock_ = dock; }
  // The map's parts the keys and the map actions reach, once they are all made.
  struct MapParts {
    MapControls* controls = nullptr;
    KmlDialogs* kml = nullptr;
    VideoWindows* video = nullptr;
    window_parts::Measuring* measuring = nullptr;
  };
  void set_map_parts(const MapParts& parts) { parts_ = parts; }
  void set_map_dialogs(MapDialogs* dialogs) { map_dialogs_ = dialogs; }
  // What a window action does in a dialog the assembly holds ("prefs", "centre-on", and
  // the position dialog's reload after "defloc").
  void set_dialog_action(std::string action, std::function<void()> run) {
    dialog_actions_[std::move(action)] = std::move(run);
  }
  // What makes the window of the action "about" or "keys" as it is first opened (null when
  // it cannot be made; then asked again next time).
  using WindowMaker = std::function<Gtk::Window*()>;
  void set_window_maker(const std::string& action, WindowMaker make) {
    makers_[action] = std::move(make);
  }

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
  void on_configure(GdkEventConfigure* event, Gtk::Paned& paned);
  // The about dialog or the shortcuts window, made at the first call; hidden when closed,
  // to be shown again.
  Gtk::Window* made_window(std::string_view action);
  // The map keys: zoom, recentring, copying the position, measuring.
  void map_key(Accel accel);

  TovoCore& core_;
  Gtk::ApplicationWindow& window_;
  Glib::RefPtr<Gtk::Builder> builder_;
  cli::Options options_;
  WindowCommands commands_;
  gui::MissionFileChooser chooser_;
  gui::DirtyDialog dirty_;
  Glib::RefPtr<Gtk::AccelGroup> accels_;
  WindowDock* dock_ = nullptr;
  MapParts parts_;
  int width_ = -1, height_ = -1;
  MapDialogs* map_dialogs_ = nullptr;
  std::vector<std::string> later_;
  std::map<std::string, std::function<void()>, std::less<>> dialog_actions_;
  std::map<std::string, WindowMaker, std::less<>> makers_;
  std::map<std::string, Gtk::Window*, std::less<>> made_;
  std::vector<sigc::connection> handlers_;
  sigc::connection audio_off_, resize_off_, flight_check_;
};
