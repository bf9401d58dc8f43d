// SPDX-License-Identifier: GPL-3.0-or-later
// BluezAdapterBusProxy: client side of org.bluez.Adapter1 of one BlueZ adapter on the system
// bus. Each method waits for BlueZ's answer; a refusal's reason goes to its last argument.
#pragma once

#include "link/discovery/bluez_adapter_bus.hpp"

#include <giomm/dbusproxy.h>

#include <memory>
#include <string>

class BluezAdapterBusProxy : public BluezAdapterBus {
 public:
  using Ptr = std::shared_ptr<BluezAdapterBusProxy>;

  // A proxy for `path` of `bus_name` on the system bus, waiting for it; null, with the
  // reason in error (when given), on failure.
  static Ptr create_sync(const std::string& bus_name, const std::string& path,
                         std::string* error = nullptr);

  bool remove_device(const std::string& device, std::string* error = nullptr) override;
  bool start_discovery(std::string* error = nullptr) override;
  bool stop_discovery(std::string* error = nullptr) override;

 private:
  explicit BluezAdapterBusProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy);
  bool call(const char* method, const Glib::VariantContainerBase& params, std::string* error);

  Glib::RefPtr<Gio::DBus::Proxy> proxy_;
};
