// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/bus_connection.hpp"

namespace bus_connection {

gobj::Ref<GDBusConnection> open(GBusType type, std::string* error) {
  gobj::Error err;
  gobj::Str address{g_dbus_address_get_for_bus_sync(type, nullptr, err.out())};
  if (!address) {
    if (error) *error = err.message("no bus address");
    return nullptr;
  }
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, err.out());
  if (!c) {
    if (error) *error = err.message("cannot connect to the bus");
    return nullptr;
  }
  return gobj::Ref<GDBusConnection>{c};
}

}  // namespace bus_connection
