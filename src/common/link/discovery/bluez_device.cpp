// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_device.hpp"

BluezDevice::BluezDevice(const std::string& path, std::optional<bluez::PropMap> props)
    : BluezInterface(bluez::device_interface, path, std::move(props)) {
  bus_ = BluezDeviceBusProxy::create_sync(bluez::bus_name, path);
}

std::unique_ptr<BluezDevice> BluezDevice::create(const std::string& path,
                                                 std::optional<bluez::PropMap> props) {
  return std::unique_ptr<BluezDevice>(new BluezDevice(path, std::move(props)));
}

void BluezDevice::set_trusted(bool v) {
  write("Trusted", Glib::Variant<bool>::create(v));
  trusted_changed_.emit();
}
void BluezDevice::set_blocked(bool v) {
  write("Blocked", Glib::Variant<bool>::create(v));
  blocked_changed_.emit();
}
void BluezDevice::set_alias(const std::string& v) {
  write("Alias", Glib::Variant<Glib::ustring>::create(v));
  alias_changed_.emit();
}

void BluezDevice::property_changed(const std::string& prop, const Glib::VariantBase&) {
  if (prop == "Alias")
    alias_changed_.emit();
  else if (prop == "Paired")
    paired_changed_.emit();
  else if (prop == "Connected")
    connected_changed_.emit();
  else if (prop == "Trusted")
    trusted_changed_.emit();
  else if (prop == "Blocked")
    blocked_changed_.emit();
}
