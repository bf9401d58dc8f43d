// SPDX-License-Identifier: GPL-3.0-or-later
// BluezDeviceBus: BlueZ's device interface org.bluez.Device1 as an interface of C++
// objects. It has no methods and no signals of its own here: a device is read and
// written through the DBusProperties of its path. Exporting it makes the interface known
// at the path, as BlueZ's objects have it.
//
// The client side is BluezDeviceBusProxy. The program itself exports none; tests stand
// in for BlueZ so.
#pragma once

#include "link/discovery/dbus_export.hpp"

#include <string>

class BluezDeviceBus {
 public:
  static constexpr const char* interface_name = "org.bluez.Device1";
  // The interface's introspection data.
  static const char* introspection_xml();

  virtual ~BluezDeviceBus() = default;
  BluezDeviceBus(const BluezDeviceBus&) = delete;
  BluezDeviceBus& operator=(const BluezDeviceBus&) = delete;

  // Exports this object at `path` on `connection`. The registration id, or 0 with the
  // reason in error (when given).
  guint register_object(GDBusConnection* connection, const std::string& path,
                        std::string* error = nullptr);
  // Drops one registration; false when the id is not one of this object's.
  bool unregister_object(guint id) { return export_.remove(id); }

 protected:
  BluezDeviceBus();

 private:
  DBusExport export_;
};
