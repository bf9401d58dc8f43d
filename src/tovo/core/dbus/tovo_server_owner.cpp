// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dbus/tovo_server_owner.hpp"

#include <string>

#include "base/tovo_log.hpp"

// Puts one TovoServer on a bus connection and claims its name there, with GLib reaching the object
// through static callbacks that get it as self. Both constructors lead to register_on, which runs
// before the name is requested, so the object is normally in place once clients see the name.
// Losing the name only changes a flag; the server stays registered.
TovoServerOwner::TovoServerOwner(Ready on_registered) : on_registered_(std::move(on_registered)) {
  owner_id_ = g_bus_own_name(G_BUS_TYPE_SESSION, TovoServer::BUS_NAME, G_BUS_NAME_OWNER_FLAGS_NONE,
                             &TovoServerOwner::on_bus_acquired, &TovoServerOwner::on_name_acquired,
                             &TovoServerOwner::on_name_lost, this, nullptr);
}

TovoServerOwner::TovoServerOwner(GDBusConnection* connection, Ready on_registered)
    : on_registered_(std::move(on_registered)) {
  register_on(connection);
  owner_id_ = g_bus_own_name_on_connection(
      connection, TovoServer::BUS_NAME, G_BUS_NAME_OWNER_FLAGS_NONE,
      &TovoServerOwner::on_name_acquired, &TovoServerOwner::on_name_lost, this, nullptr);
}

TovoServerOwner::~TovoServerOwner() {
  // No callback may run after this: unowning stops them before the server goes.
  if (owner_id_) g_bus_unown_name(owner_id_);
  server_.reset();
}

void TovoServerOwner::register_on(GDBusConnection* connection) {
  // A repeated call keeps the first server, to which the program has already connected its
  // handlers.
  if (server_) return;
  auto server = std::make_unique<TovoServer>();
  std::string error;
  if (server->register_object(connection, TovoServer::OBJECT_PATH, &error) == 0) {
    TovoLog::message("Could not register service\n");
    return;
  }
  // Stored before the callback runs, so server() already answers inside it.
  server_ = std::move(server);
  if (on_registered_) on_registered_(*server_);
}

void TovoServerOwner::on_bus_acquired(GDBusConnection* connection, const gchar*, gpointer self) {
  static_cast<TovoServerOwner*>(self)->register_on(connection);
}

void TovoServerOwner::on_name_acquired(GDBusConnection*, const gchar*, gpointer self) {
  static_cast<TovoServerOwner*>(self)->name_owned_ = true;
}

void TovoServerOwner::on_name_lost(GDBusConnection*, const gchar*, gpointer self) {
  // GLib also calls this when no bus connection could be made; server() is then still null.
  static_cast<TovoServerOwner*>(self)->name_owned_ = false;
  TovoLog::message("Could not aquire name\n");
}
