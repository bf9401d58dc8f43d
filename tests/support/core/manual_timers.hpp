// SPDX-License-Identifier: GPL-3.0-or-later
// ManualTimers: Timers on a clock that moves only when a test says so.
//
// advance(ms) moves the clock forward and runs every timer that falls due on the way, in
// the order of its due time (timers due at the same moment in the order they were armed,
// idle callbacks after the timeouts due with them); while a callback runs the clocks read
// its due time. A repeating timeout runs again as often as it falls due; callbacks may add
// and cancel timers, and a timer added during advance() runs in it when it falls due
// before its end. A zero-interval timeout that asks to run again runs once per advance().
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "core/app/timers.hpp"

class ManualTimers final : public Timers {
 public:
  Id add_timeout(uint32_t interval_ms, std::function<bool()> fn) override;
  Id add_idle(std::function<void()> fn) override;
  void cancel(Id id) override;
  bool pending(Id id) const override;
  int64_t monotonic_us() const override { return now_us_; }
  int64_t wall_clock_us() const override { return wall_base_us_ + now_us_; }

  // Moves the clocks forward by `ms` and runs what falls due (advance(0) runs what is due
  // now, idle callbacks included).
  void advance(uint32_t ms);
  // The wall clock's reading at monotonic time 0 (by default 2024-01-01 00:00:00 UTC).
  void set_wall_clock_base(int64_t us) { wall_base_us_ = us; }
  // Milliseconds since the start.
  int64_t now_ms() const { return now_us_ / 1000; }
  // How many timers will still run.
  size_t pending_count() const { return timers_.size(); }

 private:
  struct Timer {
    int64_t due_us;
    uint32_t interval_ms;
    bool idle;
    uint64_t order;       // arming order, to keep timers due together in sequence
    uint64_t not_before;  // the advance() from which a re-armed zero interval may run
    std::function<bool()> fn;
  };
  Id add(uint32_t interval_ms, bool idle, std::function<bool()> fn);

  int64_t now_us_ = 0;
  int64_t wall_base_us_ = 1704067200LL * 1000000;
  Id next_id_ = 1;
  uint64_t next_order_ = 0;
  uint64_t advances_ = 0;
  std::map<Id, Timer> timers_;
};
