// SPDX-License-Identifier: GPL-3.0-or-later
// MspQueue: the one way MSP requests reach the flight controller, and the poller on top.
//
// The core talks MSP strictly one request at a time. Every request is queued; one leaves
// only when the dispatcher has handled a reply (or an error reply) and runs the queue, or
// when the supervision tick gives up waiting and resends the request in flight. The queue
// and the poll cycle live in AppState::msp; this is the code that keeps them. Queueing
// never sends.
//
// The poller requests the entries of the poll list in a cycle while the link state is
// POLLER: the dispatcher advances it after each handled message once the queue has
// drained, so requests queued by other parts go out between poll entries. Main loop only.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "link/protocol/msp_cmds.hpp"

class TovoCore;

class MspQueue {
 public:
  // Setting names longer than this are cut.
  static constexpr size_t kMaxSettingName = 127;

  explicit MspQueue(TovoCore& core) : core_(core) {}

  // Appends a request with a copy of `payload`; dropped while a replay runs or the main
  // link is closed.
  void queue_cmd(MSPCmds cmd, std::span<const uint8_t> payload = {});
  // Sends the head of the queue, when the link is open, and keeps it as the request in
  // flight.
  void run_queue();
  // Sends the request in flight again, or the head of the queue when none was sent.
  void resend_last();
  // Rebuilds the poll list from the sensors, the capabilities, the status command and the
  // vehicle; complains about missing sensors in the status bar (five times at most).
  // Returns the estimated payload bytes of one cycle.
  size_t build_pollreqs();
  // Queues the poll entry at the poll index (POLLER only; nothing on an empty list).
  void send_poll();
  // Starts a poll cycle (POLLER only).
  void msg_poller();
  // The dispatcher's step after a handled message: once the queue is empty in POLLER,
  // the next entry, or at the end of a cycle its sums and the next cycle.
  void advance_poll();
  // Back to polling after a transfer or a state change.
  void reset_poller();
  // Ends a waypoint transfer and goes back to polling.
  void wp_reset_poller();
  // Asks for one named controller setting.
  void request_common_setting(std::string_view name);
  // The setting name the request in flight asks for; empty when the request in flight is
  // no setting request. Replies and errors of COMMON_SETTING name their setting by it.
  std::string_view setting_in_flight() const;

 private:
  // Moves the poll index to the next entry.
  void skip_entry();

  TovoCore& core_;
};
