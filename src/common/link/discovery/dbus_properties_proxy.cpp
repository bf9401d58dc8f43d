// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/dbus_properties_proxy.hpp"

#include "link/discovery/system_bus_proxy.hpp"

// Wraps one Gio proxy bound to the D-Bus Properties interface and turns its calls and signals into
// the project's own types. create_sync() makes the proxy and hands it to the constructor, which
// subscribes on_signal() for the object's lifetime. set() and get_all() block on the remote object
// and turn a Glib::Error into a false or empty result, while on_signal() decodes PropertiesChanged
// and re-emits it.
DBusPropertiesProxy::DBusPropertiesProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy)
    : proxy_(std::move(proxy)) {
  signal_conn_ =
      proxy_->signal_signal().connect(sigc::mem_fun(*this, &DBusPropertiesProxy::on_signal));
}

// The slot holds a bare `this`, and another reference could keep the Gio proxy alive longer, so
// the connection is cut here.
DBusPropertiesProxy::~DBusPropertiesProxy() { signal_conn_.disconnect(); }

DBusPropertiesProxy::Ptr DBusPropertiesProxy::create_sync(const std::string& bus_name,
                                                          const std::string& path,
                                                          std::string* error) {
  auto proxy = system_bus_proxy::create_sync(bus_name, path, interface_name, error);
  return proxy ? Ptr(new DBusPropertiesProxy(proxy)) : nullptr;
}

bool DBusPropertiesProxy::set(const std::string& iface, const std::string& name,
                              const Glib::VariantBase& val, std::string* error) {
  try {
    // Set takes (ssv): the value gets an extra variant layer, so a boolean travels as a `v`
    // holding `b`.
    auto params = Glib::VariantContainerBase::create_tuple(
        {Glib::Variant<Glib::ustring>::create(iface), Glib::Variant<Glib::ustring>::create(name),
         Glib::Variant<Glib::VariantBase>::create(val)});
    proxy_->call_sync("Set", params);
    return true;
  } catch (const Glib::Error& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::optional<bluez::PropMap> DBusPropertiesProxy::get_all(const std::string& iface,
                                                           std::string* error) {
  try {
    auto params =
        Glib::VariantContainerBase::create_tuple({Glib::Variant<Glib::ustring>::create(iface)});
    auto reply = proxy_->call_sync("GetAll", params);
    // The reply is a tuple even for one result, so the property map is its child 0; an undecodable
    // map falls through to the error below.
    if (reply.get_n_children() == 1) {
      Glib::VariantBase first;
      reply.get_child(first, 0);
      if (auto props = bluez::decode_properties(first)) return props;
    }
    if (error) *error = "GetAll: unexpected reply type";
  } catch (const Glib::Error& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

void DBusPropertiesProxy::on_signal(const Glib::ustring&, const Glib::ustring& name,
                                    const Glib::VariantContainerBase& params) {
  if (name != "PropertiesChanged" || !params.gobj()) return;
  // Matching the whole signature first guarantees that children 0 to 2 exist with the types
  // decoded below.
  if (!g_variant_is_of_type(const_cast<GVariant*>(params.gobj()), G_VARIANT_TYPE("(sa{sv}as)")))
    return;
  Glib::VariantBase iface, changed, invalidated;
  params.get_child(iface, 0);
  params.get_child(changed, 1);
  params.get_child(invalidated, 2);
  signal_properties_changed().emit(
      bluez::as_string(iface).value_or(std::string()), *bluez::decode_properties(changed),
      bluez::as_strv(invalidated).value_or(std::vector<std::string>()));
}
