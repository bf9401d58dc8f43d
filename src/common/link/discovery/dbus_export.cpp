// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/discovery/dbus_export.hpp"

#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/tovo_log.hpp"

#include <algorithm>
#include <exception>

// One registration, shared by the export and by GDBus, which holds it until the last call
// in flight is done: possibly after remove(), when `handler` is already empty.
struct DBusExport::Registration {
  gobj::Ref<GDBusConnection> connection;
  std::string path;
  // Borrowed text, not a copy: it has to outlive the share GDBus may still hold after the export
  // is gone.
  const char* interface_name = nullptr;
  guint id = 0;
  MethodHandler handler;
  std::vector<sigc::connection> forwarders;
  bool released = false;  // GDBus let go of its share

  // GDBus takes over a floating `args`, so a forwarder can hand in a fresh g_variant_new() result
  // and must not unref it.
  void emit(const char* member, GVariant* args) {
    // A closed connection only means that nobody can listen any more.
    gobj::Error err;
    g_dbus_connection_emit_signal(connection.get(), nullptr, path.c_str(), interface_name, member,
                                  args, err.out());
  }
};

// Later interfaces in the text are ignored. An empty node such as "<node/>" parses but still gives
// null, without a logged error.
GDBusInterfaceInfo* DBusExport::parse_interface(const char* introspection_xml) {
  gobj::Error err;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection_xml, err.out());
  if (!node) {
    if (err)
      TOVO_UNCAUGHT_ERROR(err.message().c_str(), g_quark_to_string(err.get()->domain),
                          err.get()->code);
    return nullptr;
  }
  GDBusInterfaceInfo* info = nullptr;
  // The interface outlives its node; the caller keeps it for the process.
  if (node->interfaces && node->interfaces[0])
    info = g_dbus_interface_info_ref(node->interfaces[0]);
  g_dbus_node_info_unref(node);
  return info;
}

DBusExport::DBusExport(const char* interface_name, GDBusInterfaceInfo* info)
    : interface_name_(interface_name), info_(info) {}

// remove() erases the entry it is given, so taking the last one each time ends the loop.
DBusExport::~DBusExport() {
  while (!registrations_.empty()) remove(registrations_.back()->id);
}

guint DBusExport::add(GDBusConnection* connection, const std::string& path, MethodHandler handler,
                      const Forwarders& forwarders, std::string* error) {
  TOVO_RETURN_VAL_IF_FAIL(connection != nullptr, 0u);
  if (!info_) {
    if (error) *error = std::string("the description of ") + interface_name_ + " does not parse";
    return 0;
  }
  // "hci0" fails here for want of a leading slash, while "/org/bluez/hci0" passes. GDBus treats a
  // bad path as a programming error and fills in no GError, so the reason has to be given here.
  if (!g_variant_is_object_path(path.c_str())) {
    if (error) *error = "\"" + path + "\" is no object path";
    return 0;
  }
  static const GDBusInterfaceVTable vtable = {
      &DBusExport::on_method_call, nullptr, nullptr, {nullptr}};
  auto reg = std::make_shared<Registration>();
  // The extra reference keeps the connection alive for emit() and for unregistering in remove().
  reg->connection.reset(G_DBUS_CONNECTION(g_object_ref(connection)));
  reg->path = path;
  reg->interface_name = interface_name_;
  reg->handler = std::move(handler);
  // GDBus carries one plain pointer as user data, so a shared_ptr on the heap stands for its
  // share; free_registration() deletes it.
  auto* share = new std::shared_ptr<Registration>(reg);
  gobj::Error err;
  reg->id = g_dbus_connection_register_object(connection, path.c_str(), info_, &vtable, share,
                                              &DBusExport::free_registration, err.out());
  // `reg` still holds the registration here, so `released` can be read even when GDBus has already
  // deleted `share`.
  if (reg->id == 0) {
    // Whether GDBus releases the user data of a failed registration differs between
    // versions; the flag tells.
    if (!reg->released) delete share;
    if (error) *error = err.message("registration failed");
    return 0;
  }
  Registration* r = reg.get();
  // Connected once registering has succeeded, so a refused path leaves no slot behind. The raw
  // pointer stays valid because remove() disconnects these slots before it gives up its share.
  if (forwarders)
    reg->forwarders =
        forwarders([r](const char* member, GVariant* args) { r->emit(member, args); });
  registrations_.push_back(reg);
  return reg->id;
}

bool DBusExport::remove(guint id) {
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [id](const auto& r) { return r->id == id; });
  if (it == registrations_.end()) return false;
  // Taking the share out first keeps the registration and its connection alive for the steps
  // below, after the vector entry is gone.
  std::shared_ptr<Registration> reg = std::move(*it);
  registrations_.erase(it);
  for (auto& c : reg->forwarders) c.disconnect();
  reg->forwarders.clear();
  // The handler may point to the exporting object, so it is dropped before unregistering; a call
  // still in flight then meets the empty check in on_method_call().
  reg->handler = nullptr;
  g_dbus_connection_unregister_object(reg->connection.get(), id);
  return true;
}

std::vector<guint> DBusExport::ids() const {
  std::vector<guint> out;
  for (const auto& r : registrations_) out.push_back(r->id);
  return out;
}

void DBusExport::return_failure(GDBusMethodInvocation* inv, const std::string& reason) {
  g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.Failed",
                                             reason.empty() ? "failed" : reason.c_str());
}

void DBusExport::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* method_name, GVariant* parameters,
                                GDBusMethodInvocation* invocation, gpointer user_data) {
  Registration* reg = static_cast<std::shared_ptr<Registration>*>(user_data)->get();
  // The call still needs a reply, or the client would wait for its timeout.
  if (!reg->handler) {
    g_dbus_method_invocation_return_error_literal(
        invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "The object is going away");
    return;
  }
  // No exception of an implementation may cross into GDBus and the main loop.
  try {
    reg->handler(method_name, parameters, invocation);
  } catch (const std::exception& e) {
    TovoLog::message("D-Bus: %s.%s failed: %s\n", reg->interface_name, method_name, e.what());
    return_failure(invocation, e.what());
  }
}

// In a failed add() the registration lives on through `reg`, where the flag set here prevents a
// second delete of the share.
void DBusExport::free_registration(gpointer user_data) {
  auto* share = static_cast<std::shared_ptr<Registration>*>(user_data);
  (*share)->released = true;
  delete share;
}
