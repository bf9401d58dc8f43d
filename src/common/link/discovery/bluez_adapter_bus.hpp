// SPDX-License-Identifier: GPL-3.0-or-later
// BluezAdapterBus: BlueZ's adapter interface org.bluez.Adapter1 as an interface of C++
// objects: removing a known device, starting and stopping device discovery.
//
// The client side is BluezAdapterBusProxy. A local object that implements the three
// methods is offered on a bus with register_object(), where the calls of clients reach
// it; the adapter's properties are served by the DBusProperties of the same path. The
// program itself exports none; tests stand in for BlueZ so.
#pragma once

#include "link/discovery/dbus_export.hpp"

#include <string>

class BluezAdapterBus {
 public:
  static constexpr const char* interface_name = "org.bluez.Adapter1";
  // The interface's introspection data (argument names as published).
  static const char* introspection_xml();

  virtual ~BluezAdapterBus() = default;
  BluezAdapterBus(const BluezAdapterBus&) = delete;
  BluezAdapterBus& operator=(const BluezAdapterBus&) = delete;

  // RemoveDevice(device): `device` is the device's object path. Each method is false, with
  // the reason in error (when given), on failure.
  virtual bool remove_device(const std::string& device, std::string* error = nullptr) = 0;
  // StartDiscovery(), StopDiscovery().
  virtual bool start_discovery(std::string* error = nullptr) = 0;
  virtual bool stop_discovery(std::string* error = nullptr) = 0;

  // Exports this object at `path` on `connection`. The registration id, or 0 with the
  // reason in error (when given).
  guint register_object(GDBusConnection* connection, const std::string& path,
                        std::string* error = nullptr);
  // Drops one registration; false when the id is not one of this object's.
  bool unregister_object(guint id) { return export_.remove(id); }

 protected:
  BluezAdapterBus();

 private:
  void dispatch(const std::string& member, GVariant* args, GDBusMethodInvocation* inv);

  DBusExport export_;
};
