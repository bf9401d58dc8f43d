// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/system_bus_proxy.hpp"

#include <giomm/init.h>

namespace system_bus_proxy {

Glib::RefPtr<Gio::DBus::Proxy> create_sync(const std::string& bus_name, const std::string& path,
                                           const char* interface_name, std::string* error) {
  // giomm's wrapper types must be registered before a proxy is created; repeated calls are
  // harmless, so callers need no set-up of their own.
  Gio::init();
  try {
    return Gio::DBus::Proxy::create_for_bus_sync(Gio::DBus::BUS_TYPE_SYSTEM, bus_name, path,
                                                 interface_name);
  } catch (const Glib::Error& e) {
    // The exception ends here: callers see only a null pointer and, if they asked, the message.
    if (error) *error = e.what();
    return {};
  }
}

}  // namespace system_bus_proxy
