// SPDX-License-Identifier: GPL-3.0-or-later
// MissionFileHandler: opens the mission file a command line named through the mission set,
// and hands every other pending file (overlays, replays) to the handler it wraps.
#pragma once

#include <string>

#include "core/startup/pending_files.hpp"

class TovoCore;

class MissionFileHandler : public cli::PendingFileHandler {
 public:
  MissionFileHandler(TovoCore& core, cli::PendingFileHandler& others)
      : core_(core), others_(others) {}

  // A new mission set from the file; when it yields a mission the map is centred on it,
  // the file becomes current and the window is titled after it.
  void open_mission_file(const std::string& path) override;
  bool load_overlay(const std::string& path) override { return others_.load_overlay(path); }
  void flash_overlay_indicator() override { others_.flash_overlay_indicator(); }
  void replay_session_log(const std::string& path) override { others_.replay_session_log(path); }
  void replay_blackbox(const std::string& path) override { others_.replay_blackbox(path); }
  void replay_transmitter_log(const std::string& path) override {
    others_.replay_transmitter_log(path);
  }

 private:
  TovoCore& core_;
  cli::PendingFileHandler& others_;
};
