// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/tovo_bus_watch.hpp"

#include <cstdio>

namespace {

// What on_bus_get needs: the watch, unless it was destroyed meanwhile (cancelled).
struct Pending {
  // May dangle once the watch is destroyed, so it is used only after the cancellable has been
  // checked.
  TovoBusWatch* watch;
  // Holds a reference of its own, so the cancelled state can still be read after the watch has
  // gone.
  GCancellable* cancellable;
};

}  // namespace

TovoBusWatch::TovoBusWatch() : cancellable_(g_cancellable_new()) {
  watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, tovo_if::kBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                            &TovoBusWatch::on_has_bus, &TovoBusWatch::on_lost_bus, this, nullptr);
}

TovoBusWatch::TovoBusWatch(GDBusConnection* connection)
    : connection_(G_DBUS_CONNECTION(g_object_ref(connection))), cancellable_(g_cancellable_new()) {
  watch_ = g_bus_watch_name_on_connection(connection, tovo_if::kBusName,
                                          G_BUS_NAME_WATCHER_FLAGS_NONE, &TovoBusWatch::on_has_bus,
                                          &TovoBusWatch::on_lost_bus, this, nullptr);
}

TovoBusWatch::~TovoBusWatch() {
  // A creation still under way calls back later, after this object has gone; the cancelled state
  // tells on_bus_get not to touch it.
  g_cancellable_cancel(cancellable_.get());
  if (watch_) g_bus_unwatch_name(watch_);
}

void TovoBusWatch::on_has_bus(GDBusConnection* c, const gchar*, const gchar*, gpointer self) {
  auto* w = static_cast<TovoBusWatch*>(self);
  // A name that comes up again during a creation must not start a second one.
  if (w->proxy_ || w->creating_) return;
  w->creating_ = true;
  auto* pending = new Pending{w, G_CANCELLABLE(g_object_ref(w->cancellable_.get()))};
  tovo_if::proxy_new(c, w->cancellable_.get(), &TovoBusWatch::on_bus_get, pending);
}

void TovoBusWatch::on_lost_bus(GDBusConnection*, const gchar*, gpointer self) {
  auto* w = static_cast<TovoBusWatch*>(self);
  // GLib also reports a name that has no owner when the watch begins, so this can run, and emit,
  // without a proxy ever having existed.
  w->proxy_.reset();
  w->changed_.emit();
}

void TovoBusWatch::on_bus_get(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  gobj::Ref<GCancellable> cancellable(pending->cancellable);
  gobj::Error err;
  TovoIFProxy* proxy = tovo_if::proxy_new_finish(result, err.out());
  if (g_cancellable_is_cancelled(cancellable.get())) {
    // The proxy may have been finished just before the cancellation, and its reference has no
    // other owner here.
    if (proxy) g_object_unref(proxy);
    return;
  }
  TovoBusWatch* w = pending->watch;
  // Reset on success and failure alike, so that after a failed creation the next appearance of the
  // name can try again.
  w->creating_ = false;
  if (proxy) {
    w->proxy_ = std::make_unique<TovoIFProxyClient>(proxy);
  } else {
    std::fprintf(stderr, "%s\n", err.message().c_str());
    w->proxy_.reset();
  }
  w->changed_.emit();
}
