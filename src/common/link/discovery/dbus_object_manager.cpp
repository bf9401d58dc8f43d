// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/dbus_object_manager.hpp"

namespace {

// Offers a local object's list of managed objects on a bus and forwards its announcements. A
// client's call comes from DBusExport into dispatch(), which asks the virtual
// get_managed_objects() and encodes the map as the reply. In the other direction, an emission of
// the object's own signal is encoded and sent once for each registration.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.DBus.ObjectManager">
    <method name="GetManagedObjects">
      <arg type="a{oa{sa{sv}}}" name="result" direction="out"/>
    </method>
    <signal name="InterfacesAdded">
      <arg type="o" name="path"/>
      <arg type="a{sa{sv}}" name="interfaces"/>
    </signal>
  </interface>
</node>
)";

GDBusInterfaceInfo* interface_info() {
  // The static keeps a null result too, in which case add() refuses each registration with a
  // reason.
  static GDBusInterfaceInfo* info = DBusExport::parse_interface(kIntrospection);
  return info;
}

}  // namespace

const char* DBusObjectManager::introspection_xml() { return kIntrospection; }

DBusObjectManager::DBusObjectManager() : export_(interface_name, interface_info()) {}

guint DBusObjectManager::register_object(GDBusConnection* connection, const std::string& path,
                                         std::string* error) {
  return export_.add(
      connection, path,
      [this](const std::string& member, GVariant* args, GDBusMethodInvocation* inv) {
        dispatch(member, args, inv);
      },
      [this](const DBusExport::Emit& emit) {
        // `emit` is captured by value because the reference is to a temporary in add(), while the
        // slot lives until the registration is removed.
        return std::vector<sigc::connection>{interfaces_added_.connect(
            [emit](const std::string& path, const bluez::InterfaceMap& interfaces) {
              // An announcement the bus cannot carry is not sent.
              if (!g_variant_is_object_path(path.c_str())) return;
              const auto encoded = bluez::encode_interfaces(interfaces);
              // "@" puts the encoded value into the tuple as it is; the tuple holds its own
              // reference, so `encoded` can release its one afterwards.
              emit("InterfacesAdded", g_variant_new("(o@a{sa{sv}})", path.c_str(),
                                                    const_cast<GVariant*>(encoded.gobj())));
            })};
      },
      error);
}

void DBusObjectManager::dispatch(const std::string& member, GVariant*, GDBusMethodInvocation* inv) {
  // GDBus has checked the member and the arguments against the introspection data.
  if (member == "GetManagedObjects") {
    std::string error;
    auto objects = get_managed_objects(&error);
    if (!objects) {
      DBusExport::return_failure(inv, error);
      return;
    }
    const auto encoded = bluez::encode_objects(*objects);
    // A D-Bus reply body is a tuple even for a single result, hence the outer parentheses.
    g_dbus_method_invocation_return_value(
        inv, g_variant_new("(@a{oa{sa{sv}}})", const_cast<GVariant*>(encoded.gobj())));
    return;
  }
  g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                        "No method %s", member.c_str());
}
