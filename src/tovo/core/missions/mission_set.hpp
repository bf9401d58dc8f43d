// SPDX-License-Identifier: GPL-3.0-or-later
// MissionSet: the missions the program holds, one of them active in the mission editor.
//
// Up to nine missions (segments) go to the controller together. The set keeps the active
// index (always an existing mission, 0 when empty), takes the pending index (the mission
// to make active at the next set-up, AppState::Ident::mm_index, which the controller's
// active index also fills) and a snapshot of the missions as last loaded or saved, against
// which unsaved changes are found. It opens, appends and saves mission files, sets the
// editor up from the set, switches missions through the chooser "act_mission" (entries
// "1".."n" and "New"), takes missions from MQTT and clears. The editor, the map, the
// markers and the dialogs are reached through the core's neighbours. Main loop only.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/protocol/msp_records.hpp"
#include "mission/mission.hpp"

class TovoCore;

class MissionSet {
 public:
  static constexpr size_t kMaxMissions = 9;
  static constexpr uint8_t kNoPoints = 255;  // the panel's "no count"

  explicit MissionSet(TovoCore& core) : core_(core) {}

  const std::vector<Mission>& missions() const { return missions_; }
  size_t active_index() const { return active_; }
  // The active mission, none when the set is empty.
  const Mission* active() const {
    return active_ < missions_.size() ? &missions_[active_] : nullptr;
  }
  // The file last opened or saved.
  const std::optional<std::string>& current_file() const { return current_file_; }
  const std::vector<MissionItem>& editor_points() const { return editor_points_; }
  // The controller's point count as the navigation panel knows it (255: none), and
  // whether the edited mission ends in RTH.
  uint8_t nm_pts() const { return nm_pts_; }
  bool have_rth() const { return have_rth_; }
  void set_nm_pts(uint8_t n);
  void set_have_rth(bool rth);
  // The chooser's entries and the selected one.
  const std::vector<std::string>& act_entries() const { return act_entries_; }
  int act_selected() const { return act_selected_; }
  // The chooser was refilled (entries and selection).
  sigc::signal<void()>& signal_act_changed() { return act_changed_; }
  // The save dialog is wanted; it calls `done` once, with whether the set was saved.
  using SaveDone = std::function<void(bool saved)>;
  sigc::signal<void(SaveDone done)>& signal_save_as() { return save_as_; }

  // The set's point count (the placeholder RTH of an empty upload counts 0).
  uint32_t point_count() const;
  // True when the set has the snapshot's count and every mission equals its copy.
  bool is_clean() const;

  // Replaces the set (a download); the snapshot stays.
  void set_missions(std::vector<Mission> missions);

  // ---- files ----
  // Reads a file and replaces (or, with append, extends) the set; the active mission,
  // or none when nothing (or no point) was read.
  std::optional<Mission> open_mission_file(const std::string& path, bool append);
  // Opens, and on success makes it the current file and titles the window.
  bool load_file(const std::string& path, bool warn, bool append);
  // Writes the set without the missions whose bit is set in `mask`. On success the file
  // becomes current and the set clean; on failure nothing changes but the notice.
  bool save_mission_file(const std::string& path, uint32_t mask, std::string* error = nullptr);
  // "menu-save": the current file, or the save dialog when there is none.
  void menu_save();
  // The name a save writes: with ".mission" (".json" for "mission-file-type" "j") added
  // when it has no mission ending.
  std::string save_name(const std::string& path) const;

  // ---- the editor ----
  // The editor's mission with its distance and times, stored into the set.
  Mission get_mission_data();
  // Sets the editor up from the set at the pending index; the active mission.
  std::optional<Mission> setup_mission_from_mm();
  void instantiate_mission(Mission& mission);
  void clear_mission();
  // Ctrl+Z: clear, and the last transfer's list too.
  void clear_mission_and_list();
  void centre_mission(Mission& mission);
  // Keeps the missions whose bit in `mask` is clear.
  void mm_regenerate(uint32_t mask);
  // "mman": asks which missions to remove.
  void remove_missions();
  // Runs `then` when the set is clean, else once the user let the changes go or they were
  // saved; `abandoned` runs instead when the user cancelled or the save did not happen.
  // At most one of the two runs, at most once.
  void check_mission_clean(std::function<void()> then, bool with_cancel,
                           std::function<void()> abandoned = {});
  // The controller's home is known: 'H' points follow it.
  void check_mission_home();
  // Refills "act_mission"; selects the active entry (or the last with select_last) and
  // runs the chooser's handler for it.
  void set_act_mission_combo(bool select_last);
  // The chooser's "changed" to entry `position`.
  void on_act_mission_changed(int position);

  // ---- outside missions ----
  // An MQTT mission: the first `count` records of the table.
  void mqtt_mission(std::span<const MSP_WP> wps, int count);
  // "i--set-mission": the missions of the text replace the set; the first's points.
  uint32_t set_mission_text(const std::string& text);
  // "i--load-mission": the file replaces the set and becomes current; its first points.
  uint32_t load_mission(const std::string& path);

 private:
  void store_editor_mission();
  void refresh_snapshot();
  void update_title(const std::string& path);
  void fill_chooser(bool select_last);
  bool autoland() const;

  TovoCore& core_;
  std::vector<Mission> missions_;
  size_t active_ = 0;
  std::vector<Mission> snapshot_;
  std::optional<std::string> current_file_;
  std::vector<MissionItem> editor_points_;
  bool guard_ = false;
  uint8_t nm_pts_ = kNoPoints;
  bool have_rth_ = false;
  std::vector<std::string> act_entries_;
  int act_selected_ = -1;
  sigc::signal<void()> act_changed_;
  sigc::signal<void(SaveDone)> save_as_;
};
