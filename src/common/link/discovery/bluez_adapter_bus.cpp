// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/bluez_adapter_bus.hpp"

namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.bluez.Adapter1">
    <method name="RemoveDevice">
      <arg type="o" name="device" direction="in"/>
    </method>
    <method name="StartDiscovery"/>
    <method name="StopDiscovery"/>
  </interface>
</node>
)";

GDBusInterfaceInfo* interface_info() {
  static GDBusInterfaceInfo* info = DBusExport::parse_interface(kIntrospection);
  return info;
}

}  // namespace

const char* BluezAdapterBus::introspection_xml() { return kIntrospection; }

BluezAdapterBus::BluezAdapterBus() : export_(interface_name, interface_info()) {}

guint BluezAdapterBus::register_object(GDBusConnection* connection, const std::string& path,
                                       std::string* error) {
  return export_.add(
      connection, path,
      [this](const std::string& member, GVariant* args, GDBusMethodInvocation* inv) {
        dispatch(member, args, inv);
      },
      {}, error);
}

void BluezAdapterBus::dispatch(const std::string& member, GVariant* args,
                               GDBusMethodInvocation* inv) {
  // GDBus has checked the member and the argument types against the introspection data.
  std::string error;
  bool ok = false;
  if (member == "RemoveDevice") {
    const char* device = nullptr;
    g_variant_get(args, "(&o)", &device);
    ok = remove_device(device, &error);
  } else if (member == "StartDiscovery") {
    ok = start_discovery(&error);
  } else if (member == "StopDiscovery") {
    ok = stop_discovery(&error);
  } else {
    g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "No method %s", member.c_str());
    return;
  }
  if (!ok) {
    DBusExport::return_failure(inv, error);
    return;
  }
  g_dbus_method_invocation_return_value(inv, nullptr);
}
