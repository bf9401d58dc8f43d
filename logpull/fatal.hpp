// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's fatal error line: local date and time, then the message.
#pragma once

#include <string>

namespace logpull::fatal {

// "YYYY/MM/DD hh:mm:ss message\n" in local time.
std::string line(const std::string& message);
// Prints `line(message)` on standard error and exits with status 1.
[[noreturn]] void die(const std::string& message);

}  // namespace logpull::fatal
