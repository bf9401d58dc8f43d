// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/network_manager_proxy.hpp"

#include "desktop/bus_connection.hpp"

#include <cstring>
#include <utility>

namespace {

constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// The State value inside a property variant, when it is one.
std::optional<uint32_t> state_of(GVariant* value) {
  if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
    return g_variant_get_uint32(value);
  return std::nullopt;
}

struct VariantUnref {
  void operator()(GVariant* v) const noexcept {
    if (v) g_variant_unref(v);
  }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

}  // namespace

std::unique_ptr<NetworkManagerProxy> NetworkManagerProxy::create(int timeout_ms,
                                                                 std::string* error) {
  // A connection of its own: the shared one ends the process when the bus goes away.
  auto c = bus_connection::open(G_BUS_TYPE_SYSTEM, error);
  if (!c) return nullptr;
  return std::unique_ptr<NetworkManagerProxy>(new NetworkManagerProxy(std::move(c), timeout_ms));
}

NetworkManagerProxy::NetworkManagerProxy(gobj::Ref<GDBusConnection> connection, int timeout_ms)
    : connection_(std::move(connection)),
      cancellable_(g_cancellable_new()),
      timeout_ms_(timeout_ms) {
  GDBusConnection* c = connection_.get();
  state_sub_ = g_dbus_connection_signal_subscribe(c, kBusName, kInterface, "StateChanged",
                                                  kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                  &NetworkManagerProxy::on_signal, this, nullptr);
  props_sub_ = g_dbus_connection_signal_subscribe(c, kBusName, kProperties, "PropertiesChanged",
                                                  kObjectPath, kInterface, G_DBUS_SIGNAL_FLAGS_NONE,
                                                  &NetworkManagerProxy::on_signal, this, nullptr);
  // The first answer tells whether the manager runs; when it does, the state is loaded.
  watch_ = g_bus_watch_name_on_connection(c, kBusName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                          &NetworkManagerProxy::on_appeared,
                                          &NetworkManagerProxy::on_vanished, this, nullptr);
}

NetworkManagerProxy::~NetworkManagerProxy() {
  g_cancellable_cancel(cancellable_.get());
  if (watch_) g_bus_unwatch_name(watch_);
  if (state_sub_) g_dbus_connection_signal_unsubscribe(connection_.get(), state_sub_);
  if (props_sub_) g_dbus_connection_signal_unsubscribe(connection_.get(), props_sub_);
  g_dbus_connection_close(connection_.get(), nullptr, nullptr, nullptr);
}

uint32_t NetworkManagerProxy::get_state() {
  if (cached_) return *cached_;
  gobj::Error err;
  Variant reply{g_dbus_connection_call_sync(connection_.get(), kBusName, kObjectPath, kProperties,
                                            "Get", g_variant_new("(ss)", kInterface, "State"),
                                            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                                            timeout_ms_, cancellable_.get(), err.out())};
  if (!reply) return 0;
  Variant value{nullptr};
  {
    GVariant* v = nullptr;
    g_variant_get(reply.get(), "(v)", &v);
    value.reset(v);
  }
  const auto state = state_of(value.get());
  if (!state) return 0;
  cached_ = state;
  return *state;
}

void NetworkManagerProxy::refresh() {
  g_dbus_connection_call(connection_.get(), kBusName, kObjectPath, kProperties, "Get",
                         g_variant_new("(ss)", kInterface, "State"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, timeout_ms_, cancellable_.get(),
                         &NetworkManagerProxy::on_refreshed, this);
}

void NetworkManagerProxy::on_refreshed(GObject* source, GAsyncResult* res, gpointer data) {
  gobj::Error err;
  Variant reply{g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, err.out())};
  // A cancelled call belongs to a proxy that is gone: leave `data` alone.
  if (!reply) return;
  auto* self = static_cast<NetworkManagerProxy*>(data);
  GVariant* v = nullptr;
  g_variant_get(reply.get(), "(v)", &v);
  Variant value{v};
  if (const auto state = state_of(value.get())) self->cached_ = state;
}

void NetworkManagerProxy::on_signal(GDBusConnection*, const gchar*, const gchar*,
                                    const gchar* iface, const gchar* member, GVariant* params,
                                    gpointer data) {
  auto* self = static_cast<NetworkManagerProxy*>(data);
  if (std::strcmp(member, "StateChanged") == 0 && std::strcmp(iface, kInterface) == 0) {
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(u)"))) return;
    guint32 state = 0;
    g_variant_get(params, "(u)", &state);
    self->cached_ = state;
    self->state_changed_.emit(state);
    return;
  }
  if (std::strcmp(member, "PropertiesChanged") != 0 ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE("(sa{sv}as)")))
    return;
  const gchar* changed_iface = nullptr;
  GVariant* changed = nullptr;
  const gchar** invalidated = nullptr;
  g_variant_get(params, "(&s@a{sv}^a&s)", &changed_iface, &changed, &invalidated);
  Variant changed_holder{changed};
  gobj::Owned<const gchar*> invalidated_holder{invalidated};
  if (std::strcmp(changed_iface, kInterface) != 0) return;
  Variant value{g_variant_lookup_value(changed, "State", G_VARIANT_TYPE_UINT32)};
  if (const auto state = state_of(value.get())) {
    self->cached_ = state;
    return;
  }
  for (const gchar** p = invalidated; p && *p; ++p)
    if (std::strcmp(*p, "State") == 0) self->cached_.reset();
}

void NetworkManagerProxy::on_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
  auto* self = static_cast<NetworkManagerProxy*>(data);
  self->has_owner_ = true;
  self->refresh();
}

void NetworkManagerProxy::on_vanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<NetworkManagerProxy*>(data);
  self->has_owner_ = false;
  // What a manager that is gone said no longer holds.
  self->cached_.reset();
}
