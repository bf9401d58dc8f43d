// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_tables.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace window_tables {

std::vector<std::pair<std::string_view, bool>> replay_menu_states(const AppState::Setup& setup,
                                                                  bool sensitive) {
  return {
      {"replay-log", sensitive},
      {"load-log", sensitive},
      {"replay-bb", sensitive && setup.bbox_replay},
      {"load-bb", sensitive && setup.bbox_replay},
      {"replay-otx", sensitive && setup.trailcast},
      {"load-otx", sensitive && setup.trailcast},
  };
}

std::vector<std::pair<std::string_view, bool>> start_states(const AppState::Setup& setup,
                                                            bool link_open, bool armed) {
  // The terminal and a reboot need a controller that is not flying.
  const bool idle_link = link_open && !armed;
  std::vector<std::pair<std::string_view, bool>> states = {{"reboot", idle_link},
                                                           {"terminal", idle_link}};
  for (const auto& s : replay_menu_states(setup, true)) states.push_back(s);
  // Nothing to transfer with until a controller has said what it can do.
  for (std::string_view name :
       {"upload-mission", "upload-missions", "download-mission", "restore-mission", "store-mission",
        "navconfig", "stop-replay", "mission-info"})
    states.emplace_back(name, false);
  return states;
}

std::optional<unsigned> dock_index(std::string_view action) {
  for (unsigned i = 0; i < kDockItems.size(); ++i)
    if (kDockItems[i].id == action) return i;
  return std::nullopt;
}

std::string dock_show_line(unsigned index, bool iconify, bool closed, bool iconified) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  char line[96];
  std::snprintf(line, sizeof line, "show dock %u, icon %s closed %s, iconified %s\n", index,
                b(iconify), b(closed), b(iconified));
  return line;
}

std::optional<int> pane_percent(int position, int min_position, int max_position) {
  const int range = max_position - min_position;
  if (range == 0) return std::nullopt;
  return position * 100 / range;
}

int pane_position(double percent, int min_position, int max_position) {
  return static_cast<int>(std::lround(percent * (max_position - min_position) / 100.0));
}

std::optional<Upload> upload_request(std::string_view action, int active_index) {
  // 0x20 shows the controller's mission information afterwards, 0x100 makes the uploaded
  // mission the active one, 0x10 stores the set in the controller's EEPROM.
  if (action == "upload-mission") return Upload{active_index, 32};
  if (action == "upload-missions") return Upload{-1, 288};
  if (action == "store-mission") return Upload{-1, 272};
  return std::nullopt;
}

}  // namespace window_tables
