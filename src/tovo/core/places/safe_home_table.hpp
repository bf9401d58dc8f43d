// SPDX-License-Identifier: GPL-3.0-or-later
// SafeHomeTable: the eight safe homes the user edits, with the safe-home file they came
// from. The safe-home dialog and its map labels show it; the main application fills it
// from the flight controller's answers and reads it for the upload.
//
// Every change of an entry, whatever its source (file, controller, dialog, a dragged
// label), is announced by signal_home_changed() with the index and the new entry, so the
// dialog can update the entry's row and label in one place.
#pragma once

#include "core/places/safe_home.hpp"
#include "core/places/safe_home_file.hpp"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class SafeHomeTable {
 public:
  SafeHomeTable() = default;

  // The entry at `index`; nothing (and a warning) for an index above 7.
  std::optional<SafeHome> get_home(size_t index) const;
  const safe_home_file::Homes& homes() const { return homes_; }

  // Stores an entry (read from the file or the controller, or edited). False, changing
  // nothing, for an index above 7.
  bool set_home(size_t index, const SafeHome& h);
  // Stores a dragged position, keeping the enabled flag.
  bool move_home(size_t index, double lat, double lon);
  // Inverts the enabled flag; returns the new entry.
  std::optional<SafeHome> toggle(size_t index);
  // The same, and an entry that becomes enabled while not set takes the given position
  // (the map's centre).
  std::optional<SafeHome> toggle(size_t index, double centre_lat, double centre_lon);
  // The entry becomes disabled at 0, 0.
  bool clear(size_t index);
  void clear_all();

  // Remembers `path` as the current file and reads it; the entries it gives replace
  // theirs, the others stay. False (entries unchanged) when it cannot be read.
  bool load(const std::string& path, std::string* error = nullptr);
  // Remembers `path` as the current file and saves the table into it. False, with the
  // reason, when that fails; the old file is then left as it was.
  bool save(const std::string& path, std::string* error = nullptr);
  // The current file name, "None" until one is loaded or saved.
  const std::string& filename() const { return filename_; }

  // Whether a controller of that version (major << 16 | minor << 8 | patch) speaks the
  // safe-home messages: from firmware 2.7.0.
  static bool fc_supported(uint32_t version) { return version > 0x0206FF; }

  sigc::signal<void(size_t, const SafeHome&)>& signal_home_changed() { return home_changed_; }

 private:
  safe_home_file::Homes homes_{};
  std::string filename_ = "None";
  sigc::signal<void(size_t, const SafeHome&)> home_changed_;
};
