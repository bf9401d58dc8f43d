// SPDX-License-Identifier: GPL-3.0-or-later
// The revised mission: the same XML form the tool reads, indented, with the tool's own
// version and generator.
#pragma once

#include <string>
#include <vector>

#include "mission.hpp"
#include "profile.hpp"
#include "stop.hpp"

namespace pe {

// The document text, declaration first, ending with a newline.
std::string mission_xml(const Mission& m);

// The current local time in RFC 3339 form to the second ("Z" for UTC).
std::string rfc3339_now();

// Creates `path`, applies the revised altitudes and writes the mission. A file that cannot
// be written is a fatal stop; the altitude checks stop with status 2 and leave it empty.
MaybeStop save_mission(Mission& m, std::vector<Point>& pts, const ProfileSettings& s,
                       const std::string& path);

}  // namespace pe
