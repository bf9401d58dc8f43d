// SPDX-License-Identifier: GPL-3.0-or-later
// GlibTimers: Timers on a GLib main context, as the program runs them.
//
// Timeouts run at the default priority, idle callbacks at the default idle priority (200),
// so the work the toolkit and the links have waiting goes first. The clocks are GLib's
// monotonic and real-time clocks. Use it from the thread that runs the context; whatever is
// still pending when it is destroyed is removed unrun.
#pragma once

#include <glib.h>

#include <unordered_map>

#include "core/app/timers.hpp"

class GlibTimers final : public Timers {
 public:
  // Attaches to `context`, or to the calling thread's default context when it is null.
  explicit GlibTimers(GMainContext* context = nullptr);
  ~GlibTimers() override;
  GlibTimers(const GlibTimers&) = delete;
  GlibTimers& operator=(const GlibTimers&) = delete;

  Id add_timeout(uint32_t interval_ms, std::function<bool()> fn) override;
  Id add_idle(std::function<void()> fn) override;
  void cancel(Id id) override;
  bool pending(Id id) const override;
  int64_t monotonic_us() const override;
  int64_t wall_clock_us() const override;

 private:
  struct Call;
  Id attach(GSource* source, std::function<bool()> fn);
  static gboolean dispatch(gpointer data);
  static void release(gpointer data);

  GMainContext* context_;
  Id next_id_ = 1;
  std::unordered_map<Id, GSource*> sources_;
};
