// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/dbus_properties.hpp"

#include "base/gobj.hpp"

namespace {

// Offers a local object's properties on a bus: clients can write one or read all of an interface,
// and changes are announced to them. Calls arrive through DBusExport in dispatch(), which unpacks
// the arguments, runs the virtual set() or get_all() and answers with a value or the reason for
// failure. Emissions of the object's own change signal go the other way, encoded by the slot that
// register_object() connects.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.DBus.Properties">
    <method name="Set">
      <arg type="s" name="iface" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="val" direction="in"/>
    </method>
    <method name="GetAll">
      <arg type="s" name="iface" direction="in"/>
      <arg type="a{sv}" name="result" direction="out"/>
    </method>
    <signal name="PropertiesChanged">
      <arg type="s" name="iface"/>
      <arg type="a{sv}" name="changed"/>
      <arg type="as" name="invalidated"/>
    </signal>
  </interface>
</node>
)";

GDBusInterfaceInfo* interface_info() {
  static GDBusInterfaceInfo* info = DBusExport::parse_interface(kIntrospection);
  return info;
}

}  // namespace

const char* DBusProperties::introspection_xml() { return kIntrospection; }

DBusProperties::DBusProperties() : export_(interface_name, interface_info()) {}

guint DBusProperties::register_object(GDBusConnection* connection, const std::string& path,
                                      std::string* error) {
  return export_.add(
      connection, path,
      [this](const std::string& member, GVariant* args, GDBusMethodInvocation* inv) {
        dispatch(member, args, inv);
      },
      [this](const DBusExport::Emit& emit) {
        // One slot is connected per registration, so an object exported at two paths announces a
        // change at both.
        return std::vector<sigc::connection>{properties_changed_.connect(
            [emit](const std::string& iface, const bluez::PropMap& changed,
                   const std::vector<std::string>& invalidated) {
              // The pointers borrow from `invalidated`, which outlives the building of the
              // variant; g_variant_new_strv() copies the text.
              std::vector<const char*> names;
              for (const auto& n : invalidated) names.push_back(n.c_str());
              const auto encoded = bluez::encode_properties(changed);
              // With no changed values and "RSSI" invalidated, the body is (iface, {}, ["RSSI"]).
              // The length is passed explicitly because `names` has no closing null pointer.
              emit("PropertiesChanged",
                   g_variant_new("(s@a{sv}@as)", iface.c_str(),
                                 const_cast<GVariant*>(encoded.gobj()),
                                 g_variant_new_strv(names.data(), gssize(names.size()))));
            })};
      },
      error);
}

void DBusProperties::dispatch(const std::string& member, GVariant* args,
                              GDBusMethodInvocation* inv) {
  // GDBus has checked the member and the argument types against the introspection data.
  if (member == "Set") {
    const char* iface = nullptr;
    const char* name = nullptr;
    GVariant* val = nullptr;
    // "&s" lends pointers into `args`, so they are not freed, while "v" gives a new reference to
    // the value inside the variant.
    g_variant_get(args, "(&s&sv)", &iface, &name, &val);
    // The false means no further reference is taken: the wrapper adopts the one from
    // g_variant_get() and releases it on each way out.
    const Glib::VariantBase value(val, false);
    std::string error;
    if (!set(iface, name, value, &error)) {
      DBusExport::return_failure(inv, error);
      return;
    }
    // Set has no out arguments, and null stands for the empty tuple.
    g_dbus_method_invocation_return_value(inv, nullptr);
    return;
  }
  if (member == "GetAll") {
    const char* iface = nullptr;
    g_variant_get(args, "(&s)", &iface);
    std::string error;
    auto props = get_all(iface, &error);
    // An empty map is a valid answer and is sent as an empty dictionary; a missing one is a
    // failure.
    if (!props) {
      DBusExport::return_failure(inv, error);
      return;
    }
    const auto encoded = bluez::encode_properties(*props);
    g_dbus_method_invocation_return_value(
        inv, g_variant_new("(@a{sv})", const_cast<GVariant*>(encoded.gobj())));
    return;
  }
  g_dbus_method_invocation_return_error(inv, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                        "No method %s", member.c_str());
}
