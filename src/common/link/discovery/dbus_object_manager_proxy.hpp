// SPDX-License-Identifier: GPL-3.0-or-later
// DBusObjectManagerProxy: client side of org.freedesktop.DBus.ObjectManager on the system bus.
//
// Device discovery creates it for BlueZ's root object and asks it once for every object
// BlueZ manages; the remote InterfacesAdded signal arrives as signal_interfaces_added().
// Failures come back as an error text; nothing here throws.
#pragma once

#include "link/discovery/bluez_maps.hpp"
#include "link/discovery/dbus_object_manager.hpp"

#include <giomm/cancellable.h>
#include <giomm/dbusproxy.h>
#include <sigc++/sigc++.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DBusObjectManagerProxy : public DBusObjectManager {
 public:
  using Ptr = std::shared_ptr<DBusObjectManagerProxy>;
  // Receives the proxy, or null and the error's message.
  using CreateSlot = std::function<void(Ptr proxy, const std::string& error)>;
  using ObjectsSlot =
      std::function<void(std::optional<bluez::ObjectMap> objects, const std::string& error)>;

  // Creates the proxy without waiting; `slot` runs on the main loop, and not at all once
  // `cancellable` was cancelled (so it may refer to an owner that cancels on destruction).
  static void create(const std::string& bus_name, const std::string& path,
                     const Glib::RefPtr<Gio::Cancellable>& cancellable, CreateSlot slot);
  // Creates the proxy and waits for it; null, with the reason in error (when given), on
  // failure.
  static Ptr create_sync(const std::string& bus_name, const std::string& path,
                         std::string* error = nullptr);

  ~DBusObjectManagerProxy() override;

  // GetManagedObjects, waiting for the answer.
  std::optional<bluez::ObjectMap> get_managed_objects(std::string* error = nullptr) override;
  // GetManagedObjects without waiting; same cancellation rule as create().
  void get_managed_objects(const Glib::RefPtr<Gio::Cancellable>& cancellable, ObjectsSlot slot);

  // signal_interfaces_added() carries the remote object's InterfacesAdded.

 private:
  explicit DBusObjectManagerProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy);
  void on_signal(const Glib::ustring& sender, const Glib::ustring& name,
                 const Glib::VariantContainerBase& params);

  Glib::RefPtr<Gio::DBus::Proxy> proxy_;
  sigc::connection signal_conn_;
};
