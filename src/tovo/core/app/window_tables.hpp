// SPDX-License-Identifier: GPL-3.0-or-later
// window_tables: the main window's commands as data, and the rules that decide which of
// them may be used.
//
// The actions are made in the order of kActions (the menus and the tests walk that order);
// "locicon" alone keeps a boolean state. The dock's ten panels are described by kDockItems
// and added to the dock in kDockAddOrder. Everything here is decided without a display, so
// the window only applies what these functions answer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app/app_state.hpp"

namespace window_tables {

struct ActionSpec {
  std::string_view name;
  bool stateful = false;  // a boolean state that starts false
};

// The window's actions ("win."), in the order they are made; "quit" is the application's.
inline constexpr std::array<ActionSpec, 51> kActions = {{
    {"file-open"},       {"file-append"},     {"menu-save"},
    {"menu-save-as"},    {"prefs"},           {"mman"},
    {"centre-on"},       {"defloc"},          {"recentre"},
    {"mission-info"},    {"terminal"},        {"reboot"},
    {"audio"},           {"map-source"},      {"seed-map"},
    {"gps-stats"},       {"about"},           {"manual"},
    {"upload-mission"},  {"upload-missions"}, {"download-mission"},
    {"restore-mission"}, {"store-mission"},   {"replay-log"},
    {"load-log"},        {"replay-bb"},       {"load-bb"},
    {"replay-otx"},      {"load-otx"},        {"stop-replay"},
    {"kml-load"},        {"kml-remove"},      {"safe-homes"},
    {"navconfig"},       {"flight-stats"},    {"vstream"},
    {"locicon", true},   {"layout-save"},     {"layout-restore"},
    {"mission-list"},    {"gps-status"},      {"nav-status"},
    {"bat-mon"},         {"radio-status"},    {"tel-stats"},
    {"art-hor"},         {"flight-view"},     {"direction-view"},
    {"vario-view"},      {"radar-view"},      {"keys"},
}};

// Disabled as soon as it is made: no overlay is loaded yet.
inline constexpr std::string_view kDisabledWhenMade = "kml-remove";

// The states the actions start with, in the order they are to be applied.
std::vector<std::pair<std::string_view, bool>> start_states(const AppState::Setup& setup,
                                                            bool link_open, bool armed);
// The six replay actions under set_replay_menus(sensitive).
std::vector<std::pair<std::string_view, bool>> replay_menu_states(const AppState::Setup& setup,
                                                                  bool sensitive);

struct DockItemSpec {
  std::string_view id;  // also the action that shows it
  std::string_view name;
  std::string_view long_name;
  std::string_view icon;
  std::string_view stock;
  bool iconify_on_show;  // the action shows a closed panel iconified
};

inline constexpr std::array<DockItemSpec, 10> kDockItems = {{
    {"mission-list", "Mission", "Mission Editor", "open-menu-symbolic", "gtk-properties", false},
    {"gps-status", "GPS", "GPS Info", "view-refresh-symbolic", "gtk-refresh", true},
    {"nav-status", "Status", "NAV Status", "dialog-information-symbolic", "gtk-info", true},
    {"bat-mon", "Volts", "Battery Monitor", "battery-symbolic", "gtk-dialog-warning", true},
    {"radio-status", "Radio", "Radio Status", "network-wireless-symbolic", "gtk-network", true},
    {"tel-stats", "Telemetry", "Telemetry", "network-cellular-symbolic", "gtk-disconnect", true},
    {"art-hor", "Horizons", "Artificial Horizon", "object-flip-horizontal-symbolic",
     "gtk-justify-fill", true},
    {"flight-view", "FlightView", "FlightView", "edit-find-symbolic", "gtk-find", true},
    {"direction-view", "DirectionView", "DirectionView", "view-fullscreen-symbolic",
     "gtk-fullscreen", true},
    {"vario-view", "VarioView", "VarioView", "object-flip-vertical-symbolic", "gtk-go-up", true},
}};

// Items are added at the bottom of the dock in this order.
inline constexpr std::array<unsigned, 10> kDockAddOrder = {6, 1, 2, 3, 5, 4, 7, 8, 9, 0};
// Without a saved layout these are iconified, so only the mission list stays open.
inline constexpr std::array<unsigned, 9> kFirstStartIconified = {6, 1, 2, 3, 4, 5, 7, 8, 9};

// The index of the dock item an action shows, none for other names.
std::optional<unsigned> dock_index(std::string_view action);
// A dock item's action is enabled exactly when "closed" and "iconified" differ.
constexpr bool dock_menu_enabled(bool closed, bool iconified) { return closed != iconified; }

// What showing a dock item does, from its state.
struct DockShow {
  bool show = false;     // show the item
  bool iconify = false;  // then iconify it
};
constexpr DockShow dock_show(bool closed, bool iconified, bool iconify) {
  if (closed && !iconified) return {true, iconify};
  return {};
}
// The line written to standard output for it.
std::string dock_show_line(unsigned index, bool iconify, bool closed, bool iconified);

// The pane divider's place as a percentage of its range, none when the range is empty.
std::optional<int> pane_percent(int position, int min_position, int max_position);
// The divider's place for `percent` of its range, rounded (the window resized).
int pane_position(double percent, int min_position, int max_position);

// The uploads the mission menu starts: which mission (-1 all) and with which flags.
struct Upload {
  int index;
  uint32_t flags;
};
std::optional<Upload> upload_request(std::string_view action, int active_index);

}  // namespace window_tables
