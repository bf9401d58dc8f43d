// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_device_bus.hpp"

namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.bluez.Device1"/>
</node>
)";

GDBusInterfaceInfo* interface_info() {
  static GDBusInterfaceInfo* info = DBusExport::parse_interface(kIntrospection);
  return info;
}

}  // namespace

const char* BluezDeviceBus::introspection_xml() { return kIntrospection; }

BluezDeviceBus::BluezDeviceBus() : export_(interface_name, interface_info()) {}

guint BluezDeviceBus::register_object(GDBusConnection* connection, const std::string& path,
                                      std::string* error) {
  return export_.add(
      connection, path,
      [](const std::string& member, GVariant*, GDBusMethodInvocation* inv) {
        // The interface has no methods, so GDBus refuses every call before it comes here.
        g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "No method %s", member.c_str());
      },
      {}, error);
}
