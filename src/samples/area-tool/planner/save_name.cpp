// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/save_name.hpp"

namespace planner {

// Completes a save name, matching endings by case: "a.xml" stays, "a.XML" becomes "a.XML.mission".
std::string mission_save_name(std::string_view chosen) {
  if (chosen.ends_with(".mission") || chosen.ends_with(".xml")) return std::string(chosen);
  return std::string(chosen) + ".mission";
}

}  // namespace planner
