// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that come from the flight controller, made safe for a terminal: a name such as
// the firmware variant could otherwise carry escape sequences that retitle, recolour or
// reprogram the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace logpull {

// Printable ASCII stays as it is, a backslash becomes "\\" and every other byte (control
// characters, DEL and bytes from 0x80 up) becomes "\x" and two lowercase hex digits, so
// the escaped text reads back to the same bytes.
std::string printable(std::string_view bytes);

}  // namespace logpull
