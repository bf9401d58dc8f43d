// SPDX-License-Identifier: GPL-3.0-or-later
// ReplayFramer: turns session log records back into the frames they were made from.
//
// The replay thread's whole decision logic without threads, clocks or links: for each
// record it says how long to wait before it (pace), then hands the record's frames, in
// order, to a sink (replay); the end sequence (elapsed time, a disarmed status, the
// closing LTM 'x' frame) tells the reading side that the replay is over. Which frame a
// record becomes, and from which members, is read from the record catalogue that the
// writer uses too (session_log_schema.hpp); only the identification sequence and the
// status frames of the arming state are built here. Every value taken from the log is
// clamped into its wire field, so any line is safe to feed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/session/session_log_record.hpp"
#include "link/protocol/msp_cmds.hpp"

namespace session_log {
struct InitRecord;
struct ArmedRecord;
}  // namespace session_log

class ReplayFramer {
 public:
  // One frame: an MSP command (below LTM_BASE), an LTM frame (LTM_BASE + letter) or a
  // MAVLink message (MAV_BASE + id), and its payload.
  using Sink = std::function<void(MSPCmds code, std::span<const uint8_t> payload)>;

  // The wait between two records when they are not paced by their time stamps, and
  // the longest gap that is waited out.
  static constexpr int64_t kStepUs = 2000;
  static constexpr double kMaxGapS = 10.0;

  explicit ReplayFramer(Sink sink) : sink_(std::move(sink)) {}

  // The wait in µs before `rec` is replayed: 0 for the first record; with `delay`, the
  // gap to the previous record (a gap above kMaxGapS, a backwards step and the record
  // after an "init" wait kStepUs); without, kStepUs. The first stamp fixes the time base.
  int64_t pace(const SessionLogRecord& rec, bool delay);
  // Sends the frames of `rec`, then the LTM 'q' frame when the elapsed whole second
  // changed. Call after pace().
  void replay(const SessionLogRecord& rec);
  // The closing frames: 'q' with the seconds replayed, a status with the flags cleared,
  // 'x' with the reason 0.
  void end_sequence();

  double first_utime() const { return first_utime_; }
  bool telemetry_only() const { return telem_only_; }

 private:
  void send(MSPCmds code, std::span<const uint8_t> payload);
  void init_sequence(const session_log::InitRecord& r, double utime);
  void armed(const session_log::ArmedRecord& r);
  void send_status(uint32_t flags);
  void send_elapsed(double seconds);

  Sink sink_;
  double first_utime_ = 0;
  double prev_utime_ = 0;
  bool prev_was_init_ = false;
  std::optional<double> vario_scale_;  // set for logs older than the current vario unit
  uint16_t last_second_ = 0;
  bool init_done_ = false;
  bool telem_only_ = false;
  uint8_t profile_ = 0;
  uint16_t status_sensors_ = 0;
  uint32_t status_flags_ = 0;
  uint8_t status_profile_ = 0;
};
