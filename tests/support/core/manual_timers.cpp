// SPDX-License-Identifier: GPL-3.0-or-later
#include "manual_timers.hpp"

#include <tuple>
#include <utility>

Timers::Id ManualTimers::add_timeout(uint32_t interval_ms, std::function<bool()> fn) {
  return add(interval_ms, false, std::move(fn));
}

Timers::Id ManualTimers::add_idle(std::function<void()> fn) {
  return add(0, true, [fn = std::move(fn)] {
    fn();
    return false;
  });
}

Timers::Id ManualTimers::add(uint32_t interval_ms, bool idle, std::function<bool()> fn) {
  const Id id = next_id_++;
  timers_.emplace(id, Timer{now_us_ + int64_t(interval_ms) * 1000, interval_ms, idle, next_order_++,
                            0, std::move(fn)});
  return id;
}

void ManualTimers::cancel(Id id) { timers_.erase(id); }

bool ManualTimers::pending(Id id) const { return timers_.count(id) != 0; }

void ManualTimers::advance(uint32_t ms) {
  const uint64_t pass = ++advances_;
  const int64_t end_us = now_us_ + int64_t(ms) * 1000;
  for (;;) {
    // The earliest timer due by the end: by due time, timeouts before idles, then by order.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      const Timer& t = it->second;
      if (t.due_us > end_us || t.not_before > pass) continue;
      if (next == timers_.end()) {
        next = it;
        continue;
      }
      const Timer& n = next->second;
      if (std::tie(t.due_us, t.idle, t.order) < std::tie(n.due_us, n.idle, n.order)) next = it;
    }
    if (next == timers_.end()) break;
    const Id id = next->first;
    if (next->second.due_us > now_us_) now_us_ = next->second.due_us;
    // The callback may cancel or add timers, so it runs from a copy and the table is
    // looked up again afterwards.
    auto fn = next->second.fn;
    const bool again = fn();
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    if (!again) {
      timers_.erase(it);
      continue;
    }
    Timer& t = it->second;
    t.due_us = now_us_ + int64_t(t.interval_ms) * 1000;
    t.order = next_order_++;
    if (t.interval_ms == 0) t.not_before = pass + 1;
  }
  now_us_ = end_us;
}
