// SPDX-License-Identifier: GPL-3.0-or-later
// DBusPropertiesProxy: client side of org.freedesktop.DBus.Properties of one BlueZ object.
//
// The BlueZ wrappers read all properties of their interface through it, write single
// properties back, and learn of changes from signal_properties_changed(). Every call
// waits for the answer; a failure's reason goes to the call's last argument (when given).
#pragma once

#include "link/discovery/bluez_maps.hpp"
#include "link/discovery/dbus_properties.hpp"

#include <giomm/dbusproxy.h>
#include <sigc++/sigc++.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DBusPropertiesProxy : public DBusProperties {
 public:
  using Ptr = std::shared_ptr<DBusPropertiesProxy>;

  // A proxy for `path` of `bus_name` on the system bus; null on failure.
  static Ptr create_sync(const std::string& bus_name, const std::string& path,
                         std::string* error = nullptr);

  ~DBusPropertiesProxy() override;

  bool set(const std::string& iface, const std::string& name, const Glib::VariantBase& val,
           std::string* error = nullptr) override;
  std::optional<bluez::PropMap> get_all(const std::string& iface,
                                        std::string* error = nullptr) override;

  // signal_properties_changed() carries the remote object's PropertiesChanged.

 private:
  explicit DBusPropertiesProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy);
  void on_signal(const Glib::ustring& sender, const Glib::ustring& name,
                 const Glib::VariantContainerBase& params);

  Glib::RefPtr<Gio::DBus::Proxy> proxy_;
  sigc::connection signal_conn_;
};
