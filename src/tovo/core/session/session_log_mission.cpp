// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/session/session_log_mission.hpp"

#include <glib.h>

#include <fstream>

#include "base/tovo_log.hpp"
#include "core/session/session_log_record.hpp"

namespace session_log {

std::optional<std::string> mission_file(const std::string& log_path) {
  // Tested before the open, since opening a fifo would block until a writer appears.
  if (!g_file_test(log_path.c_str(), G_FILE_TEST_IS_REGULAR)) return std::nullopt;
  std::ifstream in(log_path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string error;
    auto rec = SessionLogRecord::parse(line, error);
    // A broken line ends the search, as it ends a replay.
    if (!rec) return std::nullopt;
    const std::string type = rec->type();
    if (type == "armed") return std::nullopt;
    // Other records, such as the "environment" line that opens a log, are passed over.
    if (type != "init") continue;
    auto mission = rec->get_string("mission");
    // The first "init" decides: if it names no mission, later ones are not consulted.
    if (!mission || mission->empty()) return std::nullopt;
    if (!g_file_test(mission->c_str(), G_FILE_TEST_IS_REGULAR)) {
      TovoLog::message("Replay: mission %s is not a regular file\n", mission->c_str());
      return std::nullopt;
    }
    return mission;
  }
  return std::nullopt;
}

}  // namespace session_log
