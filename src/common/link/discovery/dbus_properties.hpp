// SPDX-License-Identifier: GPL-3.0-or-later
// DBusProperties: org.freedesktop.DBus.Properties as an interface of C++ objects.
//
// Set writes one property of one interface of the object, GetAll reads all properties of
// one interface, and PropertiesChanged tells which properties changed. The client side is
// DBusPropertiesProxy, whose signal carries the remote notifications. A local object that
// implements set() and get_all() is offered on a bus with register_object(): the calls of
// clients reach it, and whatever it emits through signal_properties_changed() is sent as
// PropertiesChanged. The program itself exports none; tests stand in for BlueZ so.
#pragma once

#include "link/discovery/bluez_maps.hpp"
#include "link/discovery/dbus_export.hpp"

#include <sigc++/sigc++.h>

#include <optional>
#include <string>
#include <vector>

class DBusProperties {
 public:
  static constexpr const char* interface_name = "org.freedesktop.DBus.Properties";
  // The interface's introspection data (argument names as published).
  static const char* introspection_xml();

  virtual ~DBusProperties() = default;
  DBusProperties(const DBusProperties&) = delete;
  DBusProperties& operator=(const DBusProperties&) = delete;

  // Set(iface, name, val). False, with the reason in error (when given), on failure.
  virtual bool set(const std::string& iface, const std::string& name, const Glib::VariantBase& val,
                   std::string* error = nullptr) = 0;
  // GetAll(iface): property -> value. Nullopt, with the reason in error, on failure.
  virtual std::optional<bluez::PropMap> get_all(const std::string& iface,
                                                std::string* error = nullptr) = 0;

  // PropertiesChanged(iface, changed, invalidated).
  using ChangedSignal = sigc::signal<void(const std::string&, const bluez::PropMap&,
                                          const std::vector<std::string>&)>;
  ChangedSignal& signal_properties_changed() { return properties_changed_; }

  // Exports this object at `path` on `connection` (see the opening note). The
  // registration id, or 0 with the reason in error (when given).
  guint register_object(GDBusConnection* connection, const std::string& path,
                        std::string* error = nullptr);
  // Drops one registration; false when the id is not one of this object's.
  bool unregister_object(guint id) { return export_.remove(id); }

 protected:
  DBusProperties();

 private:
  void dispatch(const std::string& member, GVariant* args, GDBusMethodInvocation* inv);

  ChangedSignal properties_changed_;
  DBusExport export_;
};
