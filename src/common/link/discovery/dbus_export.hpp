// SPDX-License-Identifier: GPL-3.0-or-later
// DBusExport: the registrations through which one local object is offered on buses under
// one D-Bus interface.
//
// Each interface type (DBusObjectManager, DBusProperties, BluezAdapterBus, BluezDeviceBus)
// holds one and registers through it: the interface's introspection data, a handler that
// dispatches method calls by member name, and forwarders that send the object's own
// signals to the bus as the interface's signals. The object owns its registrations and
// drops them when it goes, so the bus never calls into an object that is gone. Calls are
// dispatched in the main context that was the thread's default when the object was
// registered, and nothing is answered while that context does not run.
#pragma once

#include <gio/gio.h>
#include <sigc++/sigc++.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DBusExport {
 public:
  // Answers one method call (member name, arguments) through the invocation, always.
  using MethodHandler =
      std::function<void(const std::string& member, GVariant* args, GDBusMethodInvocation* inv)>;
  // Sends one signal of the interface (member name, arguments tuple or null) on the
  // registration's connection and path, to no one in particular.
  using Emit = std::function<void(const char* member, GVariant* args)>;
  // Connects the object's signals to `emit`, giving back the connections.
  using Forwarders = std::function<std::vector<sigc::connection>(const Emit& emit)>;

  // The description of the first interface of a node's introspection text (a new
  // reference), parsed once by each interface type and kept for the process; null when
  // the text does not parse or holds no interface.
  static GDBusInterfaceInfo* parse_interface(const char* introspection_xml);

  // `info` describes the interface `interface_name` (from parse_interface).
  DBusExport(const char* interface_name, GDBusInterfaceInfo* info);
  ~DBusExport();
  DBusExport(const DBusExport&) = delete;
  DBusExport& operator=(const DBusExport&) = delete;

  // Exports at `path` on `connection`. The registration id, or 0 with the reason in error
  // (when given): the path is taken for this interface already, or is no object path.
  guint add(GDBusConnection* connection, const std::string& path, MethodHandler handler,
            const Forwarders& forwarders, std::string* error = nullptr);
  // Drops one registration and its forwarders; false when the id is not one of these.
  bool remove(guint id);
  // The ids registered now.
  std::vector<guint> ids() const;

  const char* interface_name() const { return interface_name_; }
  // The parsed interface description; null when the text does not parse.
  GDBusInterfaceInfo* info() const { return info_; }

  // A reply for an implementation's refusal: the error org.freedesktop.DBus.Error.Failed
  // with the reason.
  static void return_failure(GDBusMethodInvocation* inv, const std::string& reason);

 private:
  struct Registration;
  static void on_method_call(GDBusConnection* connection, const gchar* sender,
                             const gchar* object_path, const gchar* interface_name,
                             const gchar* method_name, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer user_data);
  static void free_registration(gpointer user_data);

  const char* interface_name_;
  GDBusInterfaceInfo* info_ = nullptr;
  std::vector<std::shared_ptr<Registration>> registrations_;
};
