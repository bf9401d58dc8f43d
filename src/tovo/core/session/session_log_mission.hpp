// SPDX-License-Identifier: GPL-3.0-or-later
// session_log: what the main application reads from a session log before it replays it.
#pragma once

#include <optional>
#include <string>

namespace session_log {

// The mission file named by the log's first "init" record, read up to the first "init"
// or "armed" record. None when the log names none, cannot be read, or names something
// that is not a regular file (a fifo or device would hang the mission reader); the
// last case is logged.
std::optional<std::string> mission_file(const std::string& log_path);

}  // namespace session_log
