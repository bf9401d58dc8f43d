// SPDX-License-Identifier: GPL-3.0-or-later
// BluezDeviceBusProxy: client side of org.bluez.Device1 of one BlueZ device on the system
// bus. The interface has no methods of its own; the device is read and written through
// its DBusPropertiesProxy.
#pragma once

#include "link/discovery/bluez_device_bus.hpp"

#include <giomm/dbusproxy.h>

#include <memory>
#include <string>

class BluezDeviceBusProxy : public BluezDeviceBus {
 public:
  using Ptr = std::shared_ptr<BluezDeviceBusProxy>;

  // A proxy for `path` of `bus_name` on the system bus, waiting for it; null, with the
  // reason in error (when given), on failure.
  static Ptr create_sync(const std::string& bus_name, const std::string& path,
                         std::string* error = nullptr);

  const Glib::RefPtr<Gio::DBus::Proxy>& proxy() const { return proxy_; }

 private:
  explicit BluezDeviceBusProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy);

  Glib::RefPtr<Gio::DBus::Proxy> proxy_;
};
