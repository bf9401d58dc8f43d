// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_loop.hpp"

#include <glib.h>

namespace testsupport {

namespace {

// Often enough for a condition that changes outside the loop, rarely enough to cost nothing.
constexpr guint kTickMs = 2;
// drain runs this many rounds even when a round finds nothing ready, since a result from another
// thread may land between two of them.
constexpr int kDrainRounds = 50;

}  // namespace

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
  GMainContext* context = g_main_context_default();
  const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeout_ms) * 1000;
  GSource* tick = g_timeout_source_new(kTickMs);
  g_source_set_callback(
      tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  g_source_attach(tick, context);
  // A condition that already holds returns here without dispatching anything.
  bool held = done();
  while (!held) {
    if (g_get_monotonic_time() >= end) {
      held = done();
      break;
    }
    // TRUE lets this call block; the tick ends the wait after about 2 ms, so the deadline is
    // noticed even when nothing else happens.
    g_main_context_iteration(context, TRUE);
    held = done();
  }
  // Destroying detaches the tick from the context; the unref then drops the reference that
  // g_timeout_source_new gave.
  g_source_destroy(tick);
  g_source_unref(tick);
  return held;
}

void pump_for(int ms) {
  pump_until([] { return false; }, ms);
}

void drain() {
  for (int i = 0; i < kDrainRounds; ++i)
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace testsupport
