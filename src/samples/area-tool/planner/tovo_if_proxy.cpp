// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/tovo_if_proxy.hpp"

#include <cstdio>

// Carries a mission to a running tovo over D-Bus. proxy_new starts creating the GDBusProxy
// subclass, its callback collects the result through proxy_new_finish, and TovoIFProxyClient
// presents that proxy as a TovoIF. publish_mission turns a mission into text and sends it through
// this interface, ending in the blocking call in proxy_set_mission. A failure travels back as
// FALSE, then an empty optional, then false.
struct _TovoIFProxy {
  GDBusProxy parent_instance;
};

G_DEFINE_TYPE(TovoIFProxy, tovo_if_proxy, G_TYPE_DBUS_PROXY)

namespace {

// The argument types here must agree with the "(s)" and "(u)" formats in proxy_set_mission.
constexpr const char* kIntrospection =
    "<node>"
    "  <interface name='org.tovokit.tovo'>"
    "    <method name='SetMission'>"
    "      <arg type='s' name='msg' direction='in'/>"
    "      <arg type='u' name='result' direction='out'/>"
    "    </method>"
    "  </interface>"
    "</node>";

// The planner reacts to none of tovo's signals.
void ignore_signal(GDBusProxy*, const gchar*, const gchar*, GVariant*) {}

}  // namespace

static void tovo_if_proxy_init(TovoIFProxy*) {}

static void tovo_if_proxy_class_init(TovoIFProxyClass* klass) {
  G_DBUS_PROXY_CLASS(klass)->g_signal = ignore_signal;
}

namespace tovo_if {

GDBusInterfaceInfo* interface_info() {
  // Parsed on the first call and kept for the life of the process, so callers all get the same
  // pointer.
  static GDBusInterfaceInfo* info = [] {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // The node owns its interfaces, so this one needs a reference of its own before the node is
    // released.
    GDBusInterfaceInfo* i = g_dbus_interface_info_ref(node->interfaces[0]);
    g_dbus_node_info_unref(node);
    return i;
  }();
  return info;
}

void proxy_new(GDBusConnection* connection, GCancellable* cancellable, GAsyncReadyCallback callback,
               gpointer user_data) {
  g_async_initable_new_async(TOVO_TYPE_IF_PROXY, G_PRIORITY_DEFAULT, cancellable, callback,
                             user_data, "g-flags", G_DBUS_PROXY_FLAGS_NONE, "g-interface-info",
                             interface_info(), "g-name", kBusName, "g-connection", connection,
                             "g-object-path", kObjectPath, "g-interface-name", kInterface, nullptr);
}

TovoIFProxy* proxy_new_finish(GAsyncResult* result, GError** error) {
  GObject* source = g_async_result_get_source_object(result);
  GObject* obj = g_async_initable_new_finish(G_ASYNC_INITABLE(source), result, error);
  // g_async_result_get_source_object returned a new reference, which is dropped whether or not the
  // creation succeeded.
  g_object_unref(source);
  return obj ? TOVO_IF_PROXY(obj) : nullptr;
}

gboolean proxy_set_mission(TovoIFProxy* proxy, const char* text, guint32* result, GError** error) {
  // These two guards return FALSE without filling error, unlike a failed call.
  g_return_val_if_fail(TOVO_IS_IF_PROXY(proxy), FALSE);
  g_return_val_if_fail(text != nullptr, FALSE);
  GDBusProxy* p = G_DBUS_PROXY(proxy);
  // The proxy's default time-out; -1 there means the bus library's own.
  GVariant* reply =
      g_dbus_proxy_call_sync(p, "SetMission", g_variant_new("(s)", text), G_DBUS_CALL_FLAGS_NONE,
                             g_dbus_proxy_get_default_timeout(p), nullptr, error);
  if (!reply) return FALSE;
  guint32 n = 0;
  g_variant_get(reply, "(u)", &n);
  g_variant_unref(reply);
  // Written only after a reply has arrived; a caller that does not want the count may pass null.
  if (result) *result = n;
  return TRUE;
}

}  // namespace tovo_if

std::optional<uint32_t> TovoIFProxyClient::set_mission(const std::string& text,
                                                       std::string* error) {
  gobj::Error err;
  guint32 n = 0;
  if (!tovo_if::proxy_set_mission(proxy_.get(), text.c_str(), &n, err.out())) {
    // Passes a text along because the argument guards can fail without setting an error.
    if (error) *error = err.message("no reply");
    return std::nullopt;
  }
  return n;
}

namespace planner {

bool publish_mission(TovoIF& tovo, const Mission& mission, const xml_io::WriteOptions& options) {
  // The writer takes a sequence of missions; a span of length 1 presents this one without copying
  // it.
  const std::string text =
      xml_io::to_xml_string(std::span<const Mission>(&mission, 1), false, options);
  std::string error;
  if (!tovo.set_mission(text, &error)) {
    std::fprintf(stderr, "set_mission : %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace planner
