// SPDX-License-Identifier: GPL-3.0-or-later
// The elevation tool's whole run: options, mission, elevations, analysis, outputs.
//
// The mission editor runs the tool and relies on its outputs and exit statuses: 0 after a
// normal run, the help text or "dump"; 1 after a fatal line; 2 after a bad option or a
// failed consistency check.
#pragma once

#include <string>
#include <vector>

namespace pe {

// The profile data written at the end of every complete run.
constexpr const char* kProfileDataFile = "/tmp/.tovomission.json";
constexpr const char* kAnglesFileName = "tovomission-angles.txt";

// argv[0] is the program as invoked. Returns the exit status.
int run_tool(const std::vector<std::string>& argv);

}  // namespace pe
