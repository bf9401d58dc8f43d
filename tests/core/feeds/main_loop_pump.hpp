// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the default main context until a condition holds or a time runs out.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

// True when `done` became true within `timeout_ms`.
inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Runs the main context for `ms` whatever happens (to see that nothing more arrives).
inline void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}
