// SPDX-License-Identifier: GPL-3.0-or-later
// BluezInterface: the common part of the wrappers of one BlueZ object and interface.
//
// A wrapper keeps a cache of the interface's properties, read once (or handed over from
// an object-manager listing), answers reads from that cache only, writes changes back over
// the bus, and applies BlueZ's change notifications for its own interface, telling the
// subclass through property_changed() which value really changed.
#pragma once

#include "link/discovery/bluez_maps.hpp"
#include "link/discovery/dbus_properties_proxy.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BluezInterface {
 public:
  virtual ~BluezInterface();
  BluezInterface(const BluezInterface&) = delete;
  BluezInterface& operator=(const BluezInterface&) = delete;

  const std::string& path() const { return path_; }
  const std::string& interface_name() const { return iface_; }
  bool has_cache() const { return cache_.has_value(); }

  // The cached value of `key`, nullopt when it is not cached.
  std::optional<Glib::VariantBase> get_cache(const std::string& key) const;
  // Puts the value into the cache, replacing any old one.
  void set_cache(const std::string& key, const Glib::VariantBase& val);
  // Writes `key` through the bus unless the cache already holds that value; on success
  // the cache takes it. False with `error` set when the bus refused.
  bool set_bus(const std::string& key, const Glib::VariantBase& val, std::string* error = nullptr);
  // Applies a PropertiesChanged notification; one of another interface is ignored.
  void on_properties_changed(const std::string& iface, const bluez::PropMap& changed);
  // Called for each property whose value changed through a notification: the subclass
  // raises the property's change signal, where it has one.
  virtual void property_changed(const std::string& prop, const Glib::VariantBase& val) = 0;

 protected:
  // `props`: the interface's properties when the caller has them, else they are read.
  BluezInterface(std::string iface, std::string path, std::optional<bluez::PropMap> props);

  // Typed reads of the cache: the empty result when missing or of another type.
  std::string cached_string(const std::string& key) const;
  bool cached_bool(const std::string& key) const;
  std::uint32_t cached_uint(const std::string& key) const;
  std::vector<std::string> cached_strv(const std::string& key) const;

  // The setters of read-write properties: set_bus, with a failure in the program log. The
  // setter then raises the property's change signal, whether or not anything was sent.
  void write(const std::string& key, const Glib::VariantBase& val);

 private:
  std::string iface_;
  std::string path_;
  DBusPropertiesProxy::Ptr props_proxy_;
  std::optional<bluez::PropMap> cache_;
  sigc::connection changed_conn_;
};
