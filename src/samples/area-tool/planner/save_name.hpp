// SPDX-License-Identifier: GPL-3.0-or-later
// The name a mission is saved under: the planner writes mission XML only, so a name that
// does not end in ".mission" or ".xml" gets ".mission" appended (a ".json" name too).
#pragma once

#include <string>
#include <string_view>

namespace planner {

std::string mission_save_name(std::string_view chosen);

}  // namespace planner
