// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/missions/mission_file_handler.hpp"

#include "core/app/tovo_core.hpp"

// Replaces the set with the file; a failed open raises no box.
void MissionFileHandler::open_mission_file(const std::string& path) {
  core_.mission_set().load_file(path, false, false);
}
