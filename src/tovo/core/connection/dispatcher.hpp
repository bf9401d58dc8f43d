// SPDX-License-Identifier: GPL-3.0-or-later
// Dispatcher: where every decoded message of the main link and of the MQTT source arrives.
//
// It does the work common to all messages (first telemetry, the MAVLink keep-alive,
// forwarding to a second device, session-log time stamps, reception marks, error replies
// and their fallbacks), then looks the command up in its table and hands the message to
// the row's handler, and at the end of dispatch advances the poll cycle and runs the MSP
// queue, so the replies themselves drive the link.
//
// The table has one row per handled command: its radar rule (what a request of an INAV
// radar node, direction '<', does) and its handler. Every command the program handles has
// its row; the parts that handle them set the handlers. A row without a handler goes
// straight to the end of dispatch; only a command without a row is reported as unknown.
// Handlers see exactly the message's bytes, read-only: what they keep they copy, and a
// record they read is read bounds-checked. Main loop only; never re-entered.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "link/protocol/msp_cmds.hpp"

class TovoCore;

class Dispatcher {
 public:
  // One message as it arrived.
  struct Message {
    MSPCmds cmd;
    std::span<const uint8_t> payload;  // exactly the message's length
    uint8_t dir;                       // MSP direction byte; 0 for MAVLink and MQTT frames
    bool error;                        // an MSP error reply
  };
  // What follows a handler: the end of dispatch, or nothing more.
  enum class Next { END, RETURN };
  using Handler = Next (*)(TovoCore& core, const Message& msg);
  // What a radar node's request of the command does: nothing special; the radar traffic
  // instead of the handler, then return or the end of dispatch; the radar traffic and
  // return, and otherwise nothing at all.
  enum class Radar { NONE, THEN_RETURN, THEN_END, ONLY };
  struct Row {
    MSPCmds cmd;
    Radar radar = Radar::NONE;
    Handler handler = nullptr;
  };

  explicit Dispatcher(TovoCore& core);

  // The dispatcher. `buffer` may be longer than the message (the link's reused buffer);
  // only its first `len` bytes are the payload.
  void handle_serial(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                     bool error);
  // A frame of the MQTT source: no direction byte, no error.
  void handle_serial_wrap(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len) {
    handle_serial(cmd, buffer, len, 0, false);
  }

  // A reply its handler cannot read (too short) taken as an error reply, with its fallback.
  void fail(const Message& msg) { error_reply(msg); }

  // Sets the handler of a command's row; false when the command has no row.
  bool set_handler(MSPCmds cmd, Handler handler);
  // The rows, by command number.
  const std::vector<Row>& rows() const { return rows_; }
  // The row of a command, or null.
  const Row* find(MSPCmds cmd) const;

 private:
  // The MSP v2 commands' rows, by binary search.
  const Row* find_sorted(MSPCmds cmd) const;
  void first_telemetry(MSPCmds cmd);
  void forward(const Message& msg);
  void error_reply(const Message& msg);
  void unknown(const Message& msg);
  void end_of_dispatch();

  TovoCore& core_;
  std::vector<Row> rows_;  // sorted by command
  // Row index + 1 (0: no row) of the one-byte MSP commands, the LTM letters and the
  // MAVLink ids up to 255, so that the common messages find their row by one index.
  std::array<uint8_t, 256> msp_index_{};
  std::array<uint8_t, 128> ltm_index_{};
  std::array<uint8_t, 256> mav_index_{};
};
