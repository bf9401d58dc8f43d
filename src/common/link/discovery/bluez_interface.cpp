// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_interface.hpp"

#include "base/tovo_log.hpp"

#include <glib.h>

BluezInterface::BluezInterface(std::string iface, std::string path,
                               std::optional<bluez::PropMap> props)
    : iface_(std::move(iface)), path_(std::move(path)) {
  props_proxy_ = DBusPropertiesProxy::create_sync(bluez::bus_name, path_);
  if (!props_proxy_) {
    TovoLog::message("Failed to start bluetooth\n");
    return;
  }
  if (!props) props = props_proxy_->get_all(iface_);
  if (!props) {
    TovoLog::message("Failed to start bluetooth\n");
    return;
  }
  cache_ = std::move(props);
  changed_conn_ = props_proxy_->signal_properties_changed().connect(
      [this](const std::string& iface, const bluez::PropMap& changed,
             const std::vector<std::string>&) { on_properties_changed(iface, changed); });
}

BluezInterface::~BluezInterface() { changed_conn_.disconnect(); }

std::optional<Glib::VariantBase> BluezInterface::get_cache(const std::string& key) const {
  if (!cache_) return std::nullopt;
  auto it = cache_->find(key);
  if (it == cache_->end()) return std::nullopt;
  return it->second;
}

void BluezInterface::set_cache(const std::string& key, const Glib::VariantBase& val) {
  if (!cache_) cache_.emplace();
  cache_->insert_or_assign(key, val);
}

bool BluezInterface::set_bus(const std::string& key, const Glib::VariantBase& val,
                             std::string* error) {
  auto old = get_cache(key);
  if (old && old->equal(val)) return true;
  if (!props_proxy_) {
    if (error) *error = "no connection to the Bluetooth service";
    return false;
  }
  if (!props_proxy_->set(iface_, key, val, error)) return false;
  set_cache(key, val);
  return true;
}

void BluezInterface::on_properties_changed(const std::string& iface,
                                           const bluez::PropMap& changed) {
  // The proxy sees the notifications of every interface of the object path; another
  // interface's "Alias" or "Powered" is not ours.
  if (iface != iface_) return;
  for (const auto& [name, value] : changed) {
    auto old = get_cache(name);
    if (old && old->equal(value)) continue;
    set_cache(name, value);
    property_changed(name, value);
  }
}

std::string BluezInterface::cached_string(const std::string& key) const {
  auto v = get_cache(key);
  return v ? bluez::as_string(*v).value_or(std::string()) : std::string();
}

bool BluezInterface::cached_bool(const std::string& key) const {
  auto v = get_cache(key);
  return v ? bluez::as_bool(*v).value_or(false) : false;
}

std::uint32_t BluezInterface::cached_uint(const std::string& key) const {
  auto v = get_cache(key);
  return v ? bluez::as_uint(*v).value_or(0) : 0;
}

std::vector<std::string> BluezInterface::cached_strv(const std::string& key) const {
  auto v = get_cache(key);
  return v ? bluez::as_strv(*v).value_or(std::vector<std::string>()) : std::vector<std::string>();
}

void BluezInterface::write(const std::string& key, const Glib::VariantBase& val) {
  std::string error;
  if (!set_bus(key, val, &error))
    TovoLog::message("Failed to set %s=%s: %s\n", key.c_str(), bluez::print(val).c_str(),
                     error.c_str());
}
