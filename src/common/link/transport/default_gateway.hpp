// SPDX-License-Identifier: GPL-3.0-or-later
// default_gateway: the host a network device string means by "__TOVO_SERIAL_HOST" when
// the environment names none, found by asking the system's routing tools.
#pragma once

#include <span>
#include <string>

namespace default_gateway {

// Runs each shell pipeline (sh -c) in turn, synchronously; the first that exits with
// status 0 and prints something gives the host, trailing whitespace removed. A command
// that can't be started has its error printed on standard output. Empty when none does.
std::string lookup(std::span<const std::string> commands);

// The same over the system's three route queries (ip, then two forms of route).
std::string lookup();

}  // namespace default_gateway
