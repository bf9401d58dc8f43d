// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_device_bus_proxy.hpp"

#include "link/discovery/system_bus_proxy.hpp"

BluezDeviceBusProxy::BluezDeviceBusProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy)
    : proxy_(std::move(proxy)) {}

BluezDeviceBusProxy::Ptr BluezDeviceBusProxy::create_sync(const std::string& bus_name,
                                                          const std::string& path,
                                                          std::string* error) {
  auto proxy = system_bus_proxy::create_sync(bus_name, path, interface_name, error);
  return proxy ? Ptr(new BluezDeviceBusProxy(proxy)) : nullptr;
}
