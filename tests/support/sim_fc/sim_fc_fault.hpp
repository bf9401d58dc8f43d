// SPDX-License-Identifier: GPL-3.0-or-later
// Fault switches of the simulated flight controller: what goes wrong with a request
// (an error reply, no reply, a reply held until released, a payload cut short, an unasked
// frame beside the reply, silence from then on, a hang-up) and the rules that pick the
// requests it happens to (every request of a command, the n-th request, every n-th).
// Plain data and a counter, without a thread; the simulator applies what they pick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim_fc_profile.hpp"

namespace testsupport::simfc {

struct Fault {
  enum class Kind { error_reply, no_reply, hold, cut, unasked, silence, hang_up };
  Kind kind = Kind::error_reply;
  size_t cut_to = 0;          // cut: payload bytes kept
  uint16_t unasked_cmd = 0;   // unasked: the extra frame's command ...
  Bytes unasked_payload;      // ... and payload
  bool unasked_first = true;  // unasked: sent before the reply (else after it)

  // An MSP error reply ('!') instead of the reply.
  static Fault error_reply() { return of(Kind::error_reply); }
  // Nothing at all; the request is not owed an answer any more.
  static Fault no_reply() { return of(Kind::no_reply); }
  // The reply is made (and the request takes effect) but waits for release().
  static Fault hold() { return of(Kind::hold); }
  // The reply carries only its first `n` payload bytes, framed as a whole frame.
  static Fault cut(size_t n) {
    Fault f = of(Kind::cut);
    f.cut_to = n;
    return f;
  }
  // A reply frame of `cmd` that nobody asked for, in the request's MSP version, before
  // (or after) the real reply.
  static Fault unasked(uint16_t cmd, Bytes payload = {}, bool first = true) {
    Fault f = of(Kind::unasked);
    f.unasked_cmd = cmd;
    f.unasked_payload = std::move(payload);
    f.unasked_first = first;
    return f;
  }
  // No reply to this request and none to any later one, and no telemetry, until the
  // simulator is told to speak again.
  static Fault silence() { return of(Kind::silence); }
  // The line drops instead of the reply (a TCP listener accepts again; a pty comes back
  // behind the same device path).
  static Fault hang_up() { return of(Kind::hang_up); }

 private:
  static Fault of(Kind k) {
    Fault f;
    f.kind = k;
    return f;
  }
};

class FaultRules {
 public:
  // Every request of `cmd` (any command when none), `times` times (< 0: until cleared).
  void always(std::optional<uint16_t> cmd, Fault f, int times = -1);
  // The n-th matching request from now, 1 being the next one; once.
  void nth(std::optional<uint16_t> cmd, int n, Fault f);
  // Every n-th matching request from now (the n-th, the 2n-th, ...).
  void every(std::optional<uint16_t> cmd, int n, Fault f);
  void clear() { rules_.clear(); }
  bool empty() const { return rules_.empty(); }

  // Counts one request of `cmd` against every rule and returns the fault of the first
  // rule, in the order they were added, that picks it.
  std::optional<Fault> next(uint16_t cmd);

 private:
  enum class Mode { always, nth, every };
  struct Rule {
    std::optional<uint16_t> cmd;
    Mode mode;
    int n;
    int times;
    int seen = 0;
    Fault fault;
  };
  std::vector<Rule> rules_;
};

}  // namespace testsupport::simfc
