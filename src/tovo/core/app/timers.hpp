// SPDX-License-Identifier: GPL-3.0-or-later
// Timers: the timeouts and clocks of the application core.
//
// Every timer of the application (the 100 ms supervision tick, connection retries, the
// speech interval, mission-transfer time-outs, idle work handed to the main loop) is made
// here, so the program runs them on the GLib main loop (GlibTimers) and tests run them on a
// clock of their own that only moves when told. Callbacks run on the main loop, one at a
// time; a callback may add and cancel timers, its own included. Ids are never reused, so
// an id kept after its timer ended can be cancelled without touching another timer.
#pragma once

#include <cstdint>
#include <functional>

class Timers {
 public:
  // Names one timer; 0 names none.
  using Id = uint64_t;

  virtual ~Timers() = default;

  // Runs `fn` once `interval_ms` has passed, and again every interval_ms for as long as it
  // returns true.
  virtual Id add_timeout(uint32_t interval_ms, std::function<bool()> fn) = 0;
  // Runs `fn` once, when the main loop has nothing more urgent to do (after the timeouts
  // that are due).
  virtual Id add_idle(std::function<void()> fn) = 0;
  // Stops a timer. Harmless for 0, for a timer that has ended, for one already cancelled
  // and from inside the timer's own callback (which then runs to its end, but not again).
  virtual void cancel(Id id) = 0;
  // True while the timer will still run.
  virtual bool pending(Id id) const = 0;

  // Microseconds of a clock that never jumps, for measuring intervals.
  virtual int64_t monotonic_us() const = 0;
  // Microseconds since the epoch (1970-01-01 UTC), for time stamps.
  virtual int64_t wall_clock_us() const = 0;

  // Runs `fn` once after `interval_ms`.
  Id add_once(uint32_t interval_ms, std::function<void()> fn) {
    return add_timeout(interval_ms, [fn = std::move(fn)] {
      fn();
      return false;
    });
  }
  // Runs `fn` every `interval_ms` until the timer is cancelled.
  Id add_repeating(uint32_t interval_ms, std::function<void()> fn) {
    return add_timeout(interval_ms, [fn = std::move(fn)] {
      fn();
      return true;
    });
  }
  // Cancels the timer `id` names and sets `id` to 0, so it can be armed again.
  void clear(Id& id) {
    cancel(id);
    id = 0;
  }
};
