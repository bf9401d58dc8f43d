// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/replay_file_handler.hpp"

#include "core/replay/replays.hpp"

// Turns each kind of log into the Replays call that plays it at recorded speed.
void ReplayFileHandler::replay_session_log(const std::string& path) {
  replays_.run_replay(path.c_str(), true, Replays::SESSION, 0, 0, 0, 0);
}

void ReplayFileHandler::replay_blackbox(const std::string& path) {
  replays_.replay_bbox(true, path);
}

void ReplayFileHandler::replay_transmitter_log(const std::string& path) {
  // replay_otx takes no delay argument; its dialog's answer reads this flag.
  replays_.set_delay(true);
  replays_.replay_otx(path);
}
