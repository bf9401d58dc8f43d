// SPDX-License-Identifier: GPL-3.0-or-later
// MissionTransfer: waypoint missions between the program and the flight controller.
//
// Downloads ask for the controller's points one at a time (from firmware 4.0 after its
// active mission index) and stop by the firmware's rules; uploads check the set against
// the controller's limits and write it point by point, then optionally store it in the
// EEPROM through a chain of replies (save, info, active index, EEPROM write). The reply
// handlers of the transfer are this class's (installed on the dispatcher); the transfer
// state is one flag word, the point list and two counters, and only reset_transfer()
// (called by MspQueue::wp_reset_poller) clears it. One operation timer guards a download
// or an upload; arming it removes the one before, and its time-out ends the transfer, so
// no late reply finishes what the user was told had failed. The store chain has no timer:
// it ends at its last reply, at any error reply inside it, or at once on a controller that
// does not answer WP_GETINFO. An INAV controller acknowledges every point, also one its
// store does not take, so after an upload its WP_GETINFO count is compared with the points
// sent, and only a match counts as uploaded. Main loop only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/timers.hpp"
#include "core/missions/safe_home_exchange.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/msp_records.hpp"

class Dispatcher;
class TovoCore;

class MissionTransfer {
 public:
  // The mission-transfer flags.
  static constexpr uint32_t DOWNLOAD_AFTER_INFO = 0x001;
  static constexpr uint32_t STORE = 0x010;
  static constexpr uint32_t SHOW_INFO = 0x020;
  static constexpr uint32_t BUS_UPLOAD = 0x040;
  static constexpr uint32_t CANCEL = 0x080;
  static constexpr uint32_t SET_ACTIVE_INDEX = 0x100;
  static constexpr uint32_t SAVE_AFTER_SETTING = 0x200;
  static constexpr uint32_t RESET_AT_END = 0x400;
  static constexpr uint32_t DOWNLOAD_AFTER_INDEX = 0x800;
  // The flags of the store chain once the last point is written.
  static constexpr uint32_t STORE_CHAIN =
      SHOW_INFO | SET_ACTIVE_INDEX | SAVE_AFTER_SETTING | RESET_AT_END;

  // A mission set holds at most this many missions in the controller.
  static constexpr unsigned kMaxSegments = 9;
  static constexpr uint32_t kDownloadTimeoutMs = 30000;

  // What is under way (VERIFY: the points are written, the count is awaited).
  enum class Phase { IDLE, DOWNLOAD, UPLOAD, VERIFY, STORE };
  // INAV from 7.0 takes no unlimited position hold in a mission.
  static constexpr uint32_t kNoUnlimitedHold = 0x070000;
  // The count of a written mission is awaited this long (the tick resends a lost request).
  static constexpr uint32_t kVerifyTimeoutMs = 5000;

  explicit MissionTransfer(TovoCore& core);
  MissionTransfer(const MissionTransfer&) = delete;
  MissionTransfer& operator=(const MissionTransfer&) = delete;
  ~MissionTransfer();

  // Sets the handlers of the transfer replies (WP row included: the transfer's branches
  // come before the home point's).
  void install(Dispatcher& d);

  // ---- entries of the other parts ----
  // Asks the controller for waypoint `n` (0: the home point).
  void request_wp(unsigned n);
  // Forgets the transfer under way: its flags, its expected count and its list.
  void reset_transfer();
  // The next WP_GETINFO reply shows the controller's mission information.
  void show_info_only() { flags_ |= SHOW_INFO; }
  // The multi-mission index arrived; a download waiting for it starts.
  void mm_index_received();
  // A setting was acknowledged: a save waiting for it writes the EEPROM, an end resets.
  void set_setting_acked();
  // The EEPROM was written; a transfer waiting for it ends.
  void eeprom_written();
  // An error reply arrived; inside the store chain it ends the chain.
  void error_reply(MSPCmds cmd);

  // ---- operations ----
  // Downloads the controller's mission once unsaved changes may be lost.
  void download_mission();
  // The download itself (the clean check passed).
  void do_download_mission();
  void start_download();
  // Uploads mission `index` (-1: the whole set) with the flags (SHOW_INFO, STORE,
  // SET_ACTIVE_INDEX, BUS_UPLOAD). False when refused before anything was sent.
  bool upload_mm(int index, uint32_t flags);
  // Restores the mission stored in the EEPROM and downloads it.
  void restore_mission();
  // Asks for the controller's waypoint counts and shows them.
  void mission_info();
  // Ctrl+K: the transfer ends at the next waypoint reply, written or read.
  void cancel() { flags_ |= CANCEL; }
  // The window's Ctrl+K: the flags become the cancel bit alone, so nothing else the
  // transfer meant to do afterwards (store, show, set the index) survives it.
  void cancel_only() { flags_ = CANCEL; }
  // Ends a D-Bus upload: the count (or -1 refused, -2 timed out) goes to the waiting call.
  void upload_callback(int32_t count);
  // Arms the operation timer, removing the one before.
  void start_wp_timer(uint32_t ms, std::string reason);
  void remove_wp_timer();

  // ---- what the replies do ----
  void on_wp_getinfo(const MSP_WP_GETINFO& info);
  // The download's and cancel's part of a WP reply; false when the reply is the home point
  // (or no transfer's), which the flight state handles.
  bool on_wp(const MSP_WP& wp);
  void on_set_wp();
  void on_mission_save();
  void on_mission_load();

  // ---- state ----
  uint32_t flags() const { return flags_; }
  Phase phase() const { return phase_; }
  const std::vector<MSP_WP>& list() const { return list_; }
  // Ctrl+Z empties the list of the last transfer too.
  void clear_list() { list_.clear(); }
  uint8_t expected() const { return expected_; }
  uint8_t index() const { return index_; }
  // The points the controller last reported holding.
  uint8_t fc_count() const { return fc_count_; }
  bool timer_armed() const { return timer_ != 0; }
  SafeHomeExchange& safe_homes() { return safe_homes_; }

 private:
  bool v4() const;
  // The refusal of a mission this controller cannot keep, or an empty text.
  std::string unkept_action(int index) const;
  // The count the controller reports against the points written: true when it was
  // awaited and differs, which fails the upload.
  bool count_differs(uint8_t count);
  void upload_failed(const std::string& why);
  void queue_set_wp(size_t i);
  void end_cancelled();
  void validated(const std::string& text);

  TovoCore& core_;
  uint32_t flags_ = 0;
  Phase phase_ = Phase::IDLE;
  std::vector<MSP_WP> list_;
  uint8_t expected_ = 0;
  uint8_t index_ = 0;
  uint8_t fc_count_ = 0;
  // Awaiting the count: the points written, and whether "Mission uploaded" is shown.
  std::optional<uint8_t> verify_sent_;
  bool verify_announce_ = false;
  Timers::Id timer_ = 0;
  std::string timer_reason_;
  SafeHomeExchange safe_homes_;
};
