// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/glib_timers.hpp"

#include <utility>

// What a source calls: the owner, its id and the callback. GLib holds it while the source
// lives and for the length of a dispatch, so a callback that cancels itself keeps running.
struct GlibTimers::Call {
  GlibTimers* owner;
  Id id;
  std::function<bool()> fn;
};

GlibTimers::GlibTimers(GMainContext* context)
    : context_(context ? g_main_context_ref(context) : g_main_context_ref_thread_default()) {}

GlibTimers::~GlibTimers() {
  // Move the table out first: destroying a source runs release(), which must find nothing.
  auto sources = std::move(sources_);
  sources_.clear();
  for (auto& [id, source] : sources) {
    g_source_destroy(source);
    g_source_unref(source);
  }
  g_main_context_unref(context_);
}

Timers::Id GlibTimers::add_timeout(uint32_t interval_ms, std::function<bool()> fn) {
  return attach(g_timeout_source_new(interval_ms), std::move(fn));
}

Timers::Id GlibTimers::add_idle(std::function<void()> fn) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT_IDLE);
  return attach(source, [fn = std::move(fn)] {
    fn();
    return false;
  });
}

Timers::Id GlibTimers::attach(GSource* source, std::function<bool()> fn) {
  const Id id = next_id_++;
  g_source_set_callback(source, &GlibTimers::dispatch, new Call{this, id, std::move(fn)},
                        &GlibTimers::release);
  g_source_attach(source, context_);
  sources_.emplace(id, source);
  return id;
}

gboolean GlibTimers::dispatch(gpointer data) {
  auto* call = static_cast<Call*>(data);
  const bool again = call->fn();
  GlibTimers* owner = call->owner;
  auto it = owner->sources_.find(call->id);
  if (it == owner->sources_.end()) return G_SOURCE_REMOVE;  // cancelled by its callback
  if (again) return G_SOURCE_CONTINUE;
  g_source_unref(it->second);
  owner->sources_.erase(it);
  return G_SOURCE_REMOVE;
}

void GlibTimers::release(gpointer data) { delete static_cast<Call*>(data); }

void GlibTimers::cancel(Id id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  GSource* source = it->second;
  sources_.erase(it);
  g_source_destroy(source);
  g_source_unref(source);
}

bool GlibTimers::pending(Id id) const { return sources_.count(id) != 0; }

int64_t GlibTimers::monotonic_us() const { return g_get_monotonic_time(); }

int64_t GlibTimers::wall_clock_us() const { return g_get_real_time(); }
