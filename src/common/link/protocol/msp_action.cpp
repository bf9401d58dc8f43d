// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/msp_action.hpp"

#include <array>
#include <unordered_map>

namespace msp {

namespace {

constexpr std::array<std::string_view, 9> kWpNames = {
    "UNASSIGNED", "WAYPOINT", "POSHOLD_UNLIM", "POSHOLD_TIME", "RTH",
    "SET_POI",    "JUMP",     "SET_HEAD",      "LAND",
};

}  // namespace

std::string get_wpname(int action) {
  auto idx = static_cast<unsigned>(action);
  return std::string(idx < kWpNames.size() ? kWpNames[idx] : kWpNames[0]);
}

int lookup_name(std::string_view name) {
  // Built on first use and kept for the life of the process; the initialisation of a
  // function-local static is thread-safe.
  static const std::unordered_map<std::string_view, int> table = [] {
    std::unordered_map<std::string_view, int> t;
    for (size_t i = 0; i < kWpNames.size(); i++) t.emplace(kWpNames[i], static_cast<int>(i));
    return t;
  }();
  auto it = table.find(name);
  return it == table.end() ? 0 : it->second;
}

}  // namespace msp
