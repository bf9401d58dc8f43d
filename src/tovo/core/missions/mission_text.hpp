// SPDX-License-Identifier: GPL-3.0-or-later
// mission_text: reading mission text that other programs hand over (D-Bus SetMission).
//
// The text is XML when its first character is '<', else JSON, and is read with the
// mission readers' safe settings (no network, no DTD, no entities, bounded size and
// depth). What matters to a caller beyond the missions is telling a document that holds
// no mission (a valid request for an empty set) from text that is no mission document
// at all (a bad request, answered with an error and acted upon by nobody).
#pragma once

#include "mission/mission.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mission_text {

// The missions of text, possibly none; std::nullopt with the reason in error (when
// given) when the text is not a well-formed mission document.
std::optional<std::vector<Mission>> read(std::string_view text, std::string* error = nullptr);

}  // namespace mission_text
