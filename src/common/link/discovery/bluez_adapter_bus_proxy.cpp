// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_adapter_bus_proxy.hpp"

#include "link/discovery/system_bus_proxy.hpp"

BluezAdapterBusProxy::BluezAdapterBusProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy)
    : proxy_(std::move(proxy)) {}

BluezAdapterBusProxy::Ptr BluezAdapterBusProxy::create_sync(const std::string& bus_name,
                                                            const std::string& path,
                                                            std::string* error) {
  auto proxy = system_bus_proxy::create_sync(bus_name, path, interface_name, error);
  return proxy ? Ptr(new BluezAdapterBusProxy(proxy)) : nullptr;
}

bool BluezAdapterBusProxy::call(const char* method, const Glib::VariantContainerBase& params,
                                std::string* error) {
  try {
    proxy_->call_sync(method, params);
    return true;
  } catch (const Glib::Error& e) {
    if (error) *error = e.what();
    return false;
  }
}

bool BluezAdapterBusProxy::remove_device(const std::string& device, std::string* error) {
  // An object-path value cannot even be made of other text.
  if (!g_variant_is_object_path(device.c_str())) {
    if (error) *error = "\"" + device + "\" is no object path";
    return false;
  }
  return call("RemoveDevice",
              Glib::VariantContainerBase::create_tuple(
                  {Glib::Variant<Glib::DBusObjectPathString>::create(device)}),
              error);
}

bool BluezAdapterBusProxy::start_discovery(std::string* error) {
  return call("StartDiscovery", {}, error);
}

bool BluezAdapterBusProxy::stop_discovery(std::string* error) {
  return call("StopDiscovery", {}, error);
}
