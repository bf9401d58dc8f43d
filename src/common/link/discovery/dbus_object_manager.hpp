// SPDX-License-Identifier: GPL-3.0-or-later
// DBusObjectManager: org.freedesktop.DBus.ObjectManager as an interface of C++ objects.
//
// GetManagedObjects lists every object below the manager with its interfaces and their
// properties; InterfacesAdded announces one object's new interfaces. The client side is
// DBusObjectManagerProxy, whose signal carries the remote announcements. A local object
// that implements get_managed_objects() is offered on a bus with register_object(): the
// calls of clients reach it, and whatever it emits through signal_interfaces_added() is
// sent as InterfacesAdded. The program itself exports none; tests stand in for BlueZ so.
#pragma once

#include "link/discovery/bluez_maps.hpp"
#include "link/discovery/dbus_export.hpp"

#include <sigc++/sigc++.h>

#include <optional>
#include <string>

class DBusObjectManager {
 public:
  static constexpr const char* interface_name = "org.freedesktop.DBus.ObjectManager";
  // The interface's introspection data (argument names as published).
  static const char* introspection_xml();

  virtual ~DBusObjectManager() = default;
  DBusObjectManager(const DBusObjectManager&) = delete;
  DBusObjectManager& operator=(const DBusObjectManager&) = delete;

  // GetManagedObjects: object path -> interface -> property -> value. Nullopt, with the
  // reason in error (when given), on failure.
  virtual std::optional<bluez::ObjectMap> get_managed_objects(std::string* error = nullptr) = 0;

  // InterfacesAdded(path, interfaces).
  using InterfacesAddedSignal = sigc::signal<void(const std::string&, const bluez::InterfaceMap&)>;
  InterfacesAddedSignal& signal_interfaces_added() { return interfaces_added_; }

  // Exports this object at `path` on `connection` (see the opening note). The
  // registration id, or 0 with the reason in error (when given).
  guint register_object(GDBusConnection* connection, const std::string& path,
                        std::string* error = nullptr);
  // Drops one registration; false when the id is not one of this object's.
  bool unregister_object(guint id) { return export_.remove(id); }

 protected:
  DBusObjectManager();

 private:
  void dispatch(const std::string& member, GVariant* args, GDBusMethodInvocation* inv);

  InterfacesAddedSignal interfaces_added_;
  DBusExport export_;
};
