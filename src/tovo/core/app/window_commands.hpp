// SPDX-License-Identifier: GPL-3.0-or-later
// WindowCommands: what the main window's actions and accelerators do.
//
// The window makes its actions from window_tables::kActions and its accelerator group from
// kAccels, and hands every activation here. What the core holds (missions, transfers,
// replays, the link, the flight state, the map's centre) is done here; what only the window
// can do (its dialogs, the dock, full screen, the clipboard, the parts of other windows) is
// asked of its WindowTargets. A target that does not exist yet answers through `later`.
// Main loop only.
#pragma once

#include <array>
#include <string_view>

class TovoCore;

// The accelerators, in the order they join the window's group.
enum class Accel {
  MEASURE,          // Ctrl+D
  POS_LABEL,        // Ctrl+?
  COPY_POS,         // Ctrl+L
  COPY_POS_FORMAT,  // Ctrl+Shift+L
  CLEAR_TRAIL,      // Ctrl+C
  ZOOM_IN,          // plus
  ZOOM_OUT,         // minus
  FULL_SCREEN,      // Ctrl+F
  FULL_SCREEN_F11,  // F11
  LINK_STATS,       // Ctrl+S
  DISPLAY_RESET,    // Ctrl+I
  ARM_TIME_RESET,   // Ctrl+T
  CONNECT,          // Ctrl+Shift+C
  MISSION_PIX,      // Ctrl+V
  WP_EDIT,          // Ctrl+W
  FAKE_HOME,        // Ctrl+Shift+H
  CLEAR_MISSION,    // Ctrl+Z
  CANCEL_TRANSFER,  // Ctrl+K
  HOME_VIEW,        // Ctrl+H
  REPLAY_PAUSE,     // space
  MISSION_PREVIEW,  // Ctrl+X
  RECENTRE_UP,      // Ctrl+Up
  RECENTRE_DOWN,    // Ctrl+Down
  RECENTRE_LEFT,    // Ctrl+Left
  RECENTRE_RIGHT,   // Ctrl+Right
};

struct AccelSpec {
  Accel accel;
  std::string_view key;  // in the toolkit's accelerator notation
};

inline constexpr std::array<AccelSpec, 25> kAccels = {{
    {Accel::MEASURE, "<Control>d"},
    {Accel::POS_LABEL, "<Control>question"},
    {Accel::COPY_POS, "<Control>l"},
    {Accel::COPY_POS_FORMAT, "<Control><Shift>l"},
    {Accel::CLEAR_TRAIL, "<Control>c"},
    {Accel::ZOOM_IN, "plus"},
    {Accel::ZOOM_OUT, "minus"},
    {Accel::FULL_SCREEN, "<Control>f"},
    {Accel::FULL_SCREEN_F11, "F11"},
    {Accel::LINK_STATS, "<Control>s"},
    {Accel::DISPLAY_RESET, "<Control>i"},
    {Accel::ARM_TIME_RESET, "<Control>t"},
    {Accel::CONNECT, "<Control><Shift>c"},
    {Accel::MISSION_PIX, "<Control>v"},
    {Accel::WP_EDIT, "<Control>w"},
    {Accel::FAKE_HOME, "<Control><Shift>h"},
    {Accel::CLEAR_MISSION, "<Control>z"},
    {Accel::CANCEL_TRANSFER, "<Control>k"},
    {Accel::HOME_VIEW, "<Control>h"},
    {Accel::REPLAY_PAUSE, "space"},
    {Accel::MISSION_PREVIEW, "<Control>x"},
    {Accel::RECENTRE_UP, "<Control>Up"},
    {Accel::RECENTRE_DOWN, "<Control>Down"},
    {Accel::RECENTRE_LEFT, "<Control>Left"},
    {Accel::RECENTRE_RIGHT, "<Control>Right"},
}};

// The accelerator's key in kAccels' notation.
constexpr std::string_view accel_key(Accel accel) {
  for (const auto& spec : kAccels)
    if (spec.accel == accel) return spec.key;
  return {};
}

// What the window does for the commands the core cannot carry out itself. (The save
// chooser answers the mission set's signal_save_as.)
class WindowTargets {
 public:
  virtual ~WindowTargets() = default;
  // The mission file chooser: open (replace the set) or append.
  virtual void open_mission_dialog(bool append) = 0;
  virtual void show_dock(unsigned index, bool iconify) = 0;
  // An action or key the window itself carries out ("about", "keys", Accel::FULL_SCREEN...).
  virtual void window_action(std::string_view action) = 0;
  virtual void window_key(Accel accel) = 0;
  // A target whose window part does not exist yet.
  virtual void later(std::string_view what) = 0;
};

class WindowCommands {
 public:
  WindowCommands(TovoCore& core, WindowTargets& targets) : core_(core), targets_(targets) {}

  // An action of the window was activated.
  void activate(std::string_view action);
  // An accelerator was pressed; false leaves the key to the focused widget.
  bool key(Accel accel);
  // "locicon" changed state: the ground-station icon shown or hidden.
  void locicon(bool on);

 private:
  TovoCore& core_;
  WindowTargets& targets_;
};
