// SPDX-License-Identifier: GPL-3.0-or-later
// BluezAdapterProperties: one BlueZ Bluetooth adapter (org.bluez.Adapter1).
//
// Reads come from the property cache; the setters of the writable properties write
// through the bus. A change notification of a watched property raises its signal, and so
// does each setter, so that a watcher sees the wrapper's own writes as it sees BlueZ's.
// The adapter's methods go through its own org.bluez.Adapter1 proxy.
#pragma once

#include "link/discovery/bluez_adapter_bus_proxy.hpp"
#include "link/discovery/bluez_interface.hpp"

#include <memory>

class BluezAdapterProperties : public BluezInterface {
 public:
  // `props`: the adapter's properties from an object-manager listing, or nullopt to read them.
  static std::unique_ptr<BluezAdapterProperties> create(const std::string& path,
                                                        std::optional<bluez::PropMap> props = {});

  std::string get_address() const { return cached_string("Address"); }
  std::string get_name() const { return cached_string("Name"); }
  std::string get_alias() const { return cached_string("Alias"); }
  std::uint32_t get_class() const { return cached_uint("Class"); }
  bool get_powered() const { return cached_bool("Powered"); }
  bool get_discoverable() const { return cached_bool("Discoverable"); }
  bool get_pairable() const { return cached_bool("Pairable"); }
  std::uint32_t get_pairable_timeout() const { return cached_uint("PairableTimeout"); }
  std::uint32_t get_discoverable_timeout() const { return cached_uint("DiscoverableTimeout"); }
  bool get_discovering() const { return cached_bool("Discovering"); }
  std::vector<std::string> get_uuids() const { return cached_strv("UUIDs"); }

  void set_alias(const std::string& v);
  void set_powered(bool v);
  void set_discoverable(bool v);
  void set_pairable(bool v);
  void set_pairable_timeout(std::uint32_t v);
  void set_discoverable_timeout(std::uint32_t v);

  // RemoveDevice with the device's object path, StartDiscovery and StopDiscovery. A
  // refusal changes nothing and is not reported: BlueZ's own change notifications tell
  // what happened. Without the adapter proxy each only warns.
  void remove_device(const std::string& path);
  void start_discovery();
  void stop_discovery();
  bool has_bus() const { return bus_ != nullptr; }

  sigc::signal<void()>& signal_alias_changed() { return alias_changed_; }
  sigc::signal<void()>& signal_powered_changed() { return powered_changed_; }
  sigc::signal<void()>& signal_discoverable_changed() { return discoverable_changed_; }
  sigc::signal<void()>& signal_pairable_changed() { return pairable_changed_; }
  sigc::signal<void()>& signal_pairable_timeout_changed() { return pairable_timeout_changed_; }
  sigc::signal<void()>& signal_discoverable_timeout_changed() {
    return discoverable_timeout_changed_;
  }
  sigc::signal<void()>& signal_discovering_changed() { return discovering_changed_; }

  void property_changed(const std::string& prop, const Glib::VariantBase& val) override;

 protected:
  BluezAdapterProperties(const std::string& path, std::optional<bluez::PropMap> props);

 private:
  BluezAdapterBusProxy::Ptr bus_;
  sigc::signal<void()> alias_changed_, powered_changed_, discoverable_changed_, pairable_changed_,
      pairable_timeout_changed_, discoverable_timeout_changed_, discovering_changed_;
};
