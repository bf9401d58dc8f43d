// SPDX-License-Identifier: GPL-3.0-or-later
// TovoBusWatch: keeps the planner's proxy of a running tovo.
//
// From construction on it watches the name "org.tovokit.tovo". When the name comes up
// and there is no proxy, it creates one asynchronously; a creation that fails is told
// on standard error and leaves no proxy. When the name vanishes the proxy goes.
// signal_changed() follows every completion and every loss, so the window can recompute
// whether Publish is possible. Main loop only.
#pragma once

#include <gio/gio.h>
#include <sigc++/sigc++.h>

#include <memory>

#include "base/gobj.hpp"
#include "planner/tovo_if_proxy.hpp"

class TovoBusWatch {
 public:
  // On the session bus.
  TovoBusWatch();
  // On a connection of the caller's.
  explicit TovoBusWatch(GDBusConnection* connection);
  ~TovoBusWatch();
  TovoBusWatch(const TovoBusWatch&) = delete;
  TovoBusWatch& operator=(const TovoBusWatch&) = delete;

  // The proxy while tovo is there, else null.
  TovoIF* proxy() const { return proxy_.get(); }
  sigc::signal<void()>& signal_changed() { return changed_; }

 private:
  static void on_has_bus(GDBusConnection* c, const gchar* name, const gchar* owner, gpointer self);
  static void on_lost_bus(GDBusConnection* c, const gchar* name, gpointer self);
  static void on_bus_get(GObject* source, GAsyncResult* result, gpointer data);

  gobj::Ref<GDBusConnection> connection_;
  gobj::Ref<GCancellable> cancellable_;
  guint watch_ = 0;
  bool creating_ = false;
  std::unique_ptr<TovoIFProxyClient> proxy_;
  sigc::signal<void()> changed_;
};
