// SPDX-License-Identifier: GPL-3.0-or-later
// BluezDevice: one remote Bluetooth device known to BlueZ (org.bluez.Device1).
//
// Reads come from the property cache; the setters of the writable properties write
// through the bus. A change notification of a watched property raises its signal, and so
// does each setter, so that a watcher sees the wrapper's own writes as it sees BlueZ's.
#pragma once

#include "link/discovery/bluez_device_bus_proxy.hpp"
#include "link/discovery/bluez_interface.hpp"

#include <memory>

class BluezDevice : public BluezInterface {
 public:
  // `props`: the device's properties from an object-manager listing, or nullopt to read them.
  static std::unique_ptr<BluezDevice> create(const std::string& path,
                                             std::optional<bluez::PropMap> props = {});

  std::string get_address() const { return cached_string("Address"); }
  std::string get_name() const { return cached_string("Name"); }
  std::string get_icon() const { return cached_string("Icon"); }
  std::uint32_t get_class() const { return cached_uint("Class"); }
  std::uint32_t get_appearance() const { return cached_uint("Appearance"); }
  std::vector<std::string> get_uuids() const { return cached_strv("UUIDs"); }
  bool get_paired() const { return cached_bool("Paired"); }
  bool get_connected() const { return cached_bool("Connected"); }
  bool get_trusted() const { return cached_bool("Trusted"); }
  bool get_blocked() const { return cached_bool("Blocked"); }
  std::string get_alias() const { return cached_string("Alias"); }
  // The object path of the adapter the device belongs to.
  std::string get_adapter() const { return cached_string("Adapter"); }
  bool get_legacy_pairing() const { return cached_bool("LegacyPairing"); }

  void set_trusted(bool v);
  void set_blocked(bool v);
  void set_alias(const std::string& v);

  sigc::signal<void()>& signal_alias_changed() { return alias_changed_; }
  sigc::signal<void()>& signal_paired_changed() { return paired_changed_; }
  sigc::signal<void()>& signal_connected_changed() { return connected_changed_; }
  sigc::signal<void()>& signal_trusted_changed() { return trusted_changed_; }
  sigc::signal<void()>& signal_blocked_changed() { return blocked_changed_; }

  void property_changed(const std::string& prop, const Glib::VariantBase& val) override;
  bool has_bus() const { return bus_ != nullptr; }

 protected:
  BluezDevice(const std::string& path, std::optional<bluez::PropMap> props);

 private:
  BluezDeviceBusProxy::Ptr bus_;
  sigc::signal<void()> alias_changed_, paired_changed_, connected_changed_, trusted_changed_,
      blocked_changed_;
};
