// SPDX-License-Identifier: GPL-3.0-or-later
// DBusPropertiesProxy: client side of org.freedesktop.DBus.Properties of one BlueZ object.
//
// The BlueZ wrappers read all properties of their interface through it, write single
// properties back, and learn of changes from signal_properties_changed(). Every call
// waits for the answer; a failure's reason goes to the call's last argument (when given).
#pragma once

#include "link/discovery/bluez_maps.hpp"

#include <giomm/dbusproxy.h>
#include <sigc++/sigc++.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DBusPropertiesProxy {
 public:
  using Ptr = std::shared_ptr<DBusPropertiesProxy>;

  // A proxy for `path` of `bus_name` on the system bus; null on failure.
  static Ptr create_sync(const std::string& bus_name, const std::string& path,
                         std::string* error = nullptr);

  ~DBusPropertiesProxy();
  DBusPropertiesProxy(const DBusPropertiesProxy&) = delete;
  DBusPropertiesProxy& operator=(const DBusPropertiesProxy&) = delete;

  bool set(const std::string& iface, const std::string& name, const Glib::VariantBase& val,
           std::string* error = nullptr);
  std::optional<bluez::PropMap> get_all(const std::string& iface, std::string* error = nullptr);

  // PropertiesChanged(iface, changed, invalidated) of the remote object.
  using ChangedSignal = sigc::signal<void(const std::string&, const bluez::PropMap&,
                                          const std::vector<std::string>&)>;
  ChangedSignal& signal_properties_changed() { return properties_changed_; }

 private:
  explicit DBusPropertiesProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy);
  void on_signal(const Glib::ustring& sender, const Glib::ustring& name,
                 const Glib::VariantContainerBase& params);

  Glib::RefPtr<Gio::DBus::Proxy> proxy_;
  sigc::connection signal_conn_;
  ChangedSignal properties_changed_;
};
