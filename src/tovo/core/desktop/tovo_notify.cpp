// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/desktop/tovo_notify.hpp"

#include "base/check.hpp"
#include "desktop/bus_connection.hpp"

// Sends desktop notifications as blocking Notify calls through one proxy. With a connection in
// hand, both constructors end in make_proxy(), which sets usable_ only once the proxy and the
// hints exist. send_notification() tests that flag first and clears it on a failed call; nothing
// here sets it again. The destructor closes a connection opened here, while a caller's connection
// is left open.
TovoNotify::TovoNotify(int timeout_ms) : timeout_ms_(timeout_ms), own_connection_(true) {
  // No bus is no error worth a word: notifications are simply off.
  connection_ = bus_connection::open(G_BUS_TYPE_SESSION);
  if (connection_) make_proxy(connection_.get());
}

TovoNotify::TovoNotify(GDBusConnection* connection, int timeout_ms) : timeout_ms_(timeout_ms) {
  TOVO_RETURN_IF_FAIL(connection != NULL);
  connection_.reset(G_DBUS_CONNECTION(g_object_ref(connection)));
  make_proxy(connection_.get());
}

TovoNotify::~TovoNotify() {
  proxy_.reset();
  if (hints_) g_variant_unref(hints_);
  if (own_connection_ && connection_)
    g_dbus_connection_close(connection_.get(), nullptr, nullptr, nullptr);
}

void TovoNotify::make_proxy(GDBusConnection* connection) {
  gobj::Error err;
  proxy_.reset(
      g_dbus_proxy_new_sync(connection,
                            static_cast<GDBusProxyFlags>(G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES |
                                                         G_DBUS_PROXY_FLAGS_DO_NOT_CONNECT_SIGNALS),
                            nullptr, kBusName, kObjectPath, kInterface, nullptr, err.out()));
  if (!proxy_) return;
  g_dbus_proxy_set_default_timeout(proxy_.get(), timeout_ms_);
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_int32(0));
  // Sinking the floating reference lets one hints value serve every call; left floating, it would
  // be taken over by the first argument tuple and freed with it.
  hints_ = g_variant_ref_sink(g_variant_builder_end(&hints));
  usable_ = true;
}

void TovoNotify::send_notification(const std::string& summary, const std::string& body) {
  if (!usable_) return;
  // The bus carries UTF-8 only; a stray byte must not cost the notification.
  gobj::Str summary_text{g_utf8_make_valid(summary.c_str(), -1)};
  gobj::Str body_text{g_utf8_make_valid(body.c_str(), -1)};
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariant* args =
      g_variant_new("(susss@as@a{sv}i)", kAppName, 0u, kAppIcon, summary_text.get(),
                    body_text.get(), g_variant_builder_end(&actions), hints_, kExpireTimeoutMs);
  gobj::Error err;
  // The -1 here selects the proxy's default time-out, which make_proxy() set from timeout_ms_. The
  // call consumes the floating args, so neither outcome leaves them to be freed.
  GVariant* reply = g_dbus_proxy_call_sync(proxy_.get(), "Notify", args, G_DBUS_CALL_FLAGS_NONE, -1,
                                           nullptr, err.out());
  if (!reply) {
    // Silent from here on: a service that refused once is not asked again.
    usable_ = false;
    return;
  }
  g_variant_unref(reply);
}
