// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_adapter_properties.hpp"

#include "base/check.hpp"

BluezAdapterProperties::BluezAdapterProperties(const std::string& path,
                                               std::optional<bluez::PropMap> props)
    : BluezInterface(bluez::adapter_interface, path, std::move(props)) {
  // Without it the wrapper still reads and writes properties; its methods only warn.
  bus_ = BluezAdapterBusProxy::create_sync(bluez::bus_name, path);
}

std::unique_ptr<BluezAdapterProperties> BluezAdapterProperties::create(
    const std::string& path, std::optional<bluez::PropMap> props) {
  return std::unique_ptr<BluezAdapterProperties>(
      new BluezAdapterProperties(path, std::move(props)));
}

void BluezAdapterProperties::set_alias(const std::string& v) {
  write("Alias", Glib::Variant<Glib::ustring>::create(v));
  alias_changed_.emit();
}
void BluezAdapterProperties::set_powered(bool v) {
  write("Powered", Glib::Variant<bool>::create(v));
  powered_changed_.emit();
}
void BluezAdapterProperties::set_discoverable(bool v) {
  write("Discoverable", Glib::Variant<bool>::create(v));
  discoverable_changed_.emit();
}
void BluezAdapterProperties::set_pairable(bool v) {
  write("Pairable", Glib::Variant<bool>::create(v));
  pairable_changed_.emit();
}
void BluezAdapterProperties::set_pairable_timeout(std::uint32_t v) {
  write("PairableTimeout", Glib::Variant<guint32>::create(v));
  pairable_timeout_changed_.emit();
}
void BluezAdapterProperties::set_discoverable_timeout(std::uint32_t v) {
  write("DiscoverableTimeout", Glib::Variant<guint32>::create(v));
  discoverable_timeout_changed_.emit();
}

void BluezAdapterProperties::remove_device(const std::string& path) {
  TOVO_RETURN_IF_FAIL(bus_ != nullptr);
  bus_->remove_device(path);
}

void BluezAdapterProperties::start_discovery() {
  TOVO_RETURN_IF_FAIL(bus_ != nullptr);
  bus_->start_discovery();
}

void BluezAdapterProperties::stop_discovery() {
  TOVO_RETURN_IF_FAIL(bus_ != nullptr);
  bus_->stop_discovery();
}

void BluezAdapterProperties::property_changed(const std::string& prop, const Glib::VariantBase&) {
  if (prop == "Alias")
    alias_changed_.emit();
  else if (prop == "Powered")
    powered_changed_.emit();
  else if (prop == "Discoverable")
    discoverable_changed_.emit();
  else if (prop == "Pairable")
    pairable_changed_.emit();
  else if (prop == "PairableTimeout")
    pairable_timeout_changed_.emit();
  else if (prop == "DiscoverableTimeout")
    discoverable_timeout_changed_.emit();
  else if (prop == "Discovering")
    discovering_changed_.emit();
}
