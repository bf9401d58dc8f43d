// SPDX-License-Identifier: GPL-3.0-or-later
// TovoServerOwner: the service's life on the session bus.
//
// Asks for the name "org.tovokit.tovo" (no flags), creates the TovoServer when the bus
// is there and registers it at "/org/tovokit/tovo"; the program connects its handlers
// to the server in the callback. Failures are told in the program log and the program
// goes on without the service. Main loop only.
#pragma once

#include "core/dbus/tovo_server.hpp"

#include <gio/gio.h>

#include <functional>
#include <memory>

class TovoServerOwner {
 public:
  using Ready = std::function<void(TovoServer&)>;

  // On the session bus.
  explicit TovoServerOwner(Ready on_registered);
  // On a connection the program opened itself.
  TovoServerOwner(GDBusConnection* connection, Ready on_registered);
  ~TovoServerOwner();
  TovoServerOwner(const TovoServerOwner&) = delete;
  TovoServerOwner& operator=(const TovoServerOwner&) = delete;

  // The registered server, null until the bus was acquired and the object registered.
  TovoServer* server() const { return server_.get(); }
  bool name_owned() const { return name_owned_; }

 private:
  static void on_bus_acquired(GDBusConnection* connection, const gchar* name, gpointer self);
  static void on_name_acquired(GDBusConnection* connection, const gchar* name, gpointer self);
  static void on_name_lost(GDBusConnection* connection, const gchar* name, gpointer self);
  void register_on(GDBusConnection* connection);

  Ready on_registered_;
  std::unique_ptr<TovoServer> server_;
  guint owner_id_ = 0;
  bool name_owned_ = false;
};
