// SPDX-License-Identifier: GPL-3.0-or-later
// protocol_choice: the protocol chooser's entries and the mask its active id names.
//
// The chooser offers the link's protocol masks by their names; each entry's id is the
// mask's decimal value, which is what the window hands to the link manager. AUTO is the
// mask a new link starts with, so it is the entry shown at start.
#pragma once

#include <optional>
#include <string_view>

#include "link/transport/mw_serial_enums.hpp"

namespace protocol_choice {

// The mask an entry id names: a decimal number of 1 to 255 and nothing else; none for
// anything else (no entry active gives an empty id).
std::optional<MWSerialPMask> parse_id(std::string_view id);

// The entry shown before the user chooses one.
inline constexpr const char* kStartId = "255";

}  // namespace protocol_choice
