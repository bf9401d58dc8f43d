// SPDX-License-Identifier: GPL-3.0-or-later
// ReplayFileHandler: the replay half of opening the files a command line named.
//
// A session log replays at recorded speed, a blackbox log opens the blackbox chooser, a
// transmitter log the transmitter-log chooser (both at recorded speed). Missions and
// overlays go to the handler it wraps.
#pragma once

#include "core/startup/pending_files.hpp"

class Replays;

class ReplayFileHandler : public cli::PendingFileHandler {
 public:
  ReplayFileHandler(Replays& replays, cli::PendingFileHandler& others)
      : replays_(replays), others_(others) {}

  void open_mission_file(const std::string& path) override { others_.open_mission_file(path); }
  bool load_overlay(const std::string& path) override { return others_.load_overlay(path); }
  void flash_overlay_indicator() override { others_.flash_overlay_indicator(); }
  void replay_session_log(const std::string& path) override;
  void replay_blackbox(const std::string& path) override;
  void replay_transmitter_log(const std::string& path) override;

 private:
  Replays& replays_;
  cli::PendingFileHandler& others_;
};
