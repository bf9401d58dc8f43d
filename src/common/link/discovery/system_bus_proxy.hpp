// SPDX-License-Identifier: GPL-3.0-or-later
// system_bus_proxy: the one way the D-Bus client proxies of device discovery are made when
// they wait for the bus: a proxy for one interface of one object on the system bus.
#pragma once

#include <giomm/dbusproxy.h>

#include <string>

namespace system_bus_proxy {

// The proxy for `interface_name` of `path` of `bus_name`, waiting for it; null, with the
// bus's message in error (when given), on failure. Nothing here throws.
Glib::RefPtr<Gio::DBus::Proxy> create_sync(const std::string& bus_name, const std::string& path,
                                           const char* interface_name,
                                           std::string* error = nullptr);

}  // namespace system_bus_proxy
