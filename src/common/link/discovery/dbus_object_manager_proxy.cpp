// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/dbus_object_manager_proxy.hpp"

#include <giomm/init.h>

#include "link/discovery/system_bus_proxy.hpp"

namespace {

// Talks to a remote object manager through a Gio proxy, either blocking or with a slot called
// later. Both kinds of call pass their reply through this function, which unwraps the one-element
// tuple and decodes the map inside; an absent, differently sized or wrongly typed reply becomes an
// error text. Remote signals take a separate path through on_signal(), which checks their type and
// emits them again as the local signal.
std::optional<bluez::ObjectMap> decode_reply(const Glib::VariantContainerBase& reply,
                                             std::string* error) {
  if (reply.gobj() && reply.get_n_children() == 1) {
    Glib::VariantBase first;
    reply.get_child(first, 0);
    if (auto objects = bluez::decode_objects(first)) return objects;
  }
  if (error) *error = "GetManagedObjects: unexpected reply type";
  return std::nullopt;
}
}  // namespace

DBusObjectManagerProxy::DBusObjectManagerProxy(Glib::RefPtr<Gio::DBus::Proxy> proxy)
    : proxy_(std::move(proxy)) {
  signal_conn_ =
      proxy_->signal_signal().connect(sigc::mem_fun(*this, &DBusObjectManagerProxy::on_signal));
}

// A pending call holds its own reference to the Gio proxy, which can thus outlive this object;
// without the disconnect its signals would reach a destroyed receiver.
DBusObjectManagerProxy::~DBusObjectManagerProxy() { signal_conn_.disconnect(); }

void DBusObjectManagerProxy::create(const std::string& bus_name, const std::string& path,
                                    const Glib::RefPtr<Gio::Cancellable>& cancellable,
                                    CreateSlot slot) {
  Gio::init();
  auto ready = [cancellable, slot = std::move(slot)](Glib::RefPtr<Gio::AsyncResult>& result) {
    Glib::RefPtr<Gio::DBus::Proxy> proxy;
    std::string error;
    try {
      // Finishing comes before the cancellation check, so that a cancelled operation's error is
      // caught here and then dropped.
      proxy = Gio::DBus::Proxy::create_for_bus_finish(result);
    } catch (const Glib::Error& e) {
      error = e.what();
    }
    // Also covers a cancel that came after the proxy was made: the slot's owner may be gone by
    // now, so even a good result is discarded.
    if (cancellable && cancellable->is_cancelled()) return;
    if (!proxy) {
      slot(nullptr, error);
      return;
    }
    slot(Ptr(new DBusObjectManagerProxy(proxy)), {});
  };
  Gio::DBus::Proxy::create_for_bus(Gio::DBus::BUS_TYPE_SYSTEM, bus_name, path, interface_name,
                                   ready, cancellable, {}, Gio::DBus::PROXY_FLAGS_NONE);
}

DBusObjectManagerProxy::Ptr DBusObjectManagerProxy::create_sync(const std::string& bus_name,
                                                                const std::string& path,
                                                                std::string* error) {
  auto proxy = system_bus_proxy::create_sync(bus_name, path, interface_name, error);
  return proxy ? Ptr(new DBusObjectManagerProxy(proxy)) : nullptr;
}

std::optional<bluez::ObjectMap> DBusObjectManagerProxy::get_managed_objects(std::string* error) {
  try {
    // Blocks the calling thread until the reply or an error arrives, so a main loop running on it
    // stands still meanwhile.
    return decode_reply(proxy_->call_sync("GetManagedObjects"), error);
  } catch (const Glib::Error& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

void DBusObjectManagerProxy::get_managed_objects(const Glib::RefPtr<Gio::Cancellable>& cancellable,
                                                 ObjectsSlot slot) {
  // The proxy is kept alive by the pending call, so the reply can always be finished.
  auto proxy = proxy_;
  // The lambda captures the Gio proxy and not `this`, so the reply can arrive after this object is
  // destroyed.
  auto ready = [proxy, cancellable, slot = std::move(slot)](Glib::RefPtr<Gio::AsyncResult>& res) {
    std::string error;
    std::optional<bluez::ObjectMap> objects;
    try {
      objects = decode_reply(proxy->call_finish(res), &error);
    } catch (const Glib::Error& e) {
      error = e.what();
    }
    if (cancellable && cancellable->is_cancelled()) return;
    slot(std::move(objects), error);
  };
  proxy_->call("GetManagedObjects", ready, cancellable);
}

void DBusObjectManagerProxy::on_signal(const Glib::ustring&, const Glib::ustring& name,
                                       const Glib::VariantContainerBase& params) {
  // Other signals of the interface, such as InterfacesRemoved, are ignored.
  if (name != "InterfacesAdded" || !params.gobj()) return;
  // This test guarantees the two children read below and the type of the second. The dereference
  // of `decoded` has no check of its own and relies on it.
  if (!g_variant_is_of_type(const_cast<GVariant*>(params.gobj()), G_VARIANT_TYPE("(oa{sa{sv}})")))
    return;
  Glib::VariantBase path, ifaces;
  params.get_child(path, 0);
  params.get_child(ifaces, 1);
  auto decoded = bluez::decode_interfaces(ifaces);
  signal_interfaces_added().emit(bluez::as_string(path).value_or(std::string()), *decoded);
}
