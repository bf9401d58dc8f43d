// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting file arguments by content type, and opening what a command line named once
// the main window exists.
#pragma once

#include "core/startup/cli_options.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// What opening the pending files needs of the rest of the program.
class PendingFileHandler {
 public:
  virtual ~PendingFileHandler() = default;
  // Opens a mission file as a new mission set; when it yields a mission, remembers its
  // centre, makes it the current mission file and titles the window after it.
  virtual void open_mission_file(const std::string& path) = 0;
  // Loads one KML or KMZ overlay; false when it could not be loaded.
  virtual bool load_overlay(const std::string& path) = 0;
  virtual void flash_overlay_indicator() = 0;
  virtual void replay_session_log(const std::string& path) = 0;
  virtual void replay_blackbox(const std::string& path) = 0;
  virtual void replay_transmitter_log(const std::string& path) = 0;
};

// Classifies one argument (a path or a file:// URI) into its pending field. KMZ files
// are taken only when `have_unzip` is set.
void guess_content_type(std::string_view arg, PendingFiles& pending, bool have_unzip);

// The absolute path with every symbolic link resolved, or nothing when it does not exist.
std::optional<std::string> validate_cli_file(const std::string& path);

// Opens the pending files in their order: mission, KML overlays, then at most one replay.
void open_pending_files(PendingFiles& pending, PendingFileHandler& handler);

// The window title for a mission file.
std::string title_for_file(std::string_view path);

}  // namespace cli
