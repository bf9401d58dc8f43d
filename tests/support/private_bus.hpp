// SPDX-License-Identifier: GPL-3.0-or-later
// A D-Bus bus of the test's own: a dbus-daemon on a socket nobody else uses, with a
// policy that lets every caller own and call anything, so what refuses is always the code
// under test. Session or system flavour; python3-dbusmock templates and silent name
// owners as stand-in services on it.
//
// A bus made to be found through the environment names itself in DBUS_SESSION_BUS_ADDRESS
// or DBUS_SYSTEM_BUS_ADDRESS while it lives and gives the variable its former value back
// afterwards. GIO keeps its shared connection of a kind once made: a test program whose
// code reaches the system bus through GIO keeps one such bus for its whole run.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "child_process.hpp"
#include "test_support.hpp"

namespace testsupport {

enum class BusKind { session, system };

struct BusOptions {
  // Names the bus in the environment variable of its kind while it lives.
  bool environment = true;
  // Listens on an abstract socket, which every user of the machine can reach (for clients
  // run as another user); otherwise on a socket in the bus's own folder.
  bool every_user = false;
};

class PrivateBus {
 public:
  explicit PrivateBus(BusKind kind = BusKind::session, BusOptions options = {});
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Whether the daemon came up and the test's connection is on it; the failure is
  // recorded otherwise.
  bool ok() const { return connection_ != nullptr; }
  BusKind kind() const { return kind_; }
  const std::string& address() const { return address_; }
  // A message-bus connection of the test process, owned by the bus; it does not end the
  // program when the bus goes away.
  GDBusConnection* connection() const { return connection_; }
  // A further connection of the same kind, owned by the caller; null on failure.
  GDBusConnection* connect() const;

  bool has_owner(const char* name) const;
  // A call on the test's connection; the reply, or null with the failure recorded.
  GVariant* call(const char* name, const char* path, const char* iface, const char* method,
                 GVariant* args, const GVariantType* reply_type = nullptr) const;

 private:
  BusKind kind_;
  BusOptions options_;
  TempDir dir_;
  std::string address_;
  std::optional<std::string> saved_;
  std::unique_ptr<ChildProcess> daemon_;
  GDBusConnection* connection_ = nullptr;
};

// python3-dbusmock serving `templ` on the bus; waits (and records a failure) until the
// stand-in owns `bus_name`.
std::unique_ptr<ChildProcess> start_mock(const PrivateBus& bus, const char* bus_name,
                                         const char* templ);

// A process that owns `bus_name` on the bus and never reads its messages.
std::unique_ptr<ChildProcess> start_silent_owner(const PrivateBus& bus, const char* bus_name);

}  // namespace testsupport
