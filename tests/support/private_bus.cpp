// SPDX-License-Identifier: GPL-3.0-or-later
#include "private_bus.hpp"

#include "main_loop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace testsupport {

namespace {

// Writes a bus configuration, starts a dbus-daemon on it as a child process and connects the test
// to the address the daemon prints. That address then drives the rest: it goes into the
// environment variable of the bus kind, into every further connect(), and into the environment of
// the helper processes. If the daemon does not start, address_ stays empty and connection_ null,
// and connect() and has_owner() answer null and false from then on. The helpers at the end start a
// child and return once has_owner() sees its name or the wait runs out.
const char* kind_word(BusKind kind) { return kind == BusKind::system ? "system" : "session"; }

const char* variable(BusKind kind) {
  return kind == BusKind::system ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS";
}

// The default is a socket file in the bus's own temporary folder, for example
// "session_bus_socket"; the abstract form has no file and so no folder permissions in its way.
std::string listen_address(const TempDir& dir, BusKind kind, bool every_user) {
  if (!every_user) return "unix:path=" + dir.file(std::string(kind_word(kind)) + "_bus_socket");
  // Abstract names are shared by the whole machine: the process and a counter keep
  // parallel tests apart, the random part a process id used again.
  static int serial = 0;
  return "unix:abstract=tovo-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial) +
         "-" + std::to_string(g_random_int());
}

// The type element takes the word from kind_word(), and the listen address goes in unescaped, so
// it must hold no XML special characters. The policy admits every user, name and message,
// eavesdropping included.
std::string bus_config(BusKind kind, const std::string& listen) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>" +
         std::string(kind_word(kind)) +
         "</type>\n"
         "  <listen>" +
         listen +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow user=\"*\"/>\n"
         "    <allow own=\"*\"/>\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow receive_sender=\"*\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// The stand-ins find the bus through the variable of its kind, whether or not the test's
// own environment names it.
std::map<std::string, std::string> bus_env(const PrivateBus& bus) {
  return {{variable(bus.kind()), bus.address()}};
}

}  // namespace

PrivateBus::PrivateBus(BusKind kind, BusOptions options) : kind_(kind), options_(options) {
  const std::string conf = dir_.file(std::string(kind_word(kind)) + ".conf");
  write_file(conf, bus_config(kind, listen_address(dir_, kind, options.every_user)));
  // The daemon prints its address once it listens.
  daemon_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{TOVO_DBUS_DAEMON, "--config-file=" + conf, "--nofork", "--nopidfile",
                               "--print-address=1"},
      ChildProcess::Output::collect);
  // Waits for a whole line or the daemon's exit, whichever comes first, so a daemon that dies at
  // once does not cost the full timeout.
  const bool listening = pump_until([&] {
    daemon_->poll();
    return daemon_->out().find('\n') != std::string::npos || !daemon_->running();
  });
  const std::string& out = daemon_->out();
  // The wait also succeeds when the daemon exits, so the newline is looked for again: output
  // without one means there is no address.
  if (!listening || out.find('\n') == std::string::npos) {
    ADD_FAILURE() << "the private " << kind_word(kind) << " bus did not start: " << daemon_->err();
    return;
  }
  // Only the first line is the address, without its newline.
  address_ = out.substr(0, out.find('\n'));
  if (options.environment) {
    // saved_ stays empty when the variable was unset, which lets the destructor tell unset from
    // set to an empty string.
    if (const char* old = std::getenv(variable(kind))) saved_ = old;
    setenv(variable(kind), address_.c_str(), 1);
  }
  connection_ = connect();
}

PrivateBus::~PrivateBus() {
  // GDBus frees what objects registered on the bus left behind from idle calls.
  drain();
  // The connection is closed while the daemon still runs, then the bus's own reference is dropped.
  if (connection_) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  daemon_.reset();
  // An empty address_ means the constructor returned before touching the variable, so there is
  // nothing to put back.
  if (options_.environment && !address_.empty()) {
    if (saved_)
      setenv(variable(kind_), saved_->c_str(), 1);
    else
      unsetenv(variable(kind_));
  }
}

GDBusConnection* PrivateBus::connect() const {
  if (address_.empty()) return nullptr;
  GError* err = nullptr;
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &err);
  if (!c) {
    ADD_FAILURE() << "cannot connect to " << address_ << ": " << err->message;
    g_error_free(err);
    return nullptr;
  }
  // A test bus that goes away must not end the test program.
  g_dbus_connection_set_exit_on_close(c, FALSE);
  return c;
}

// A failed call counts as "no owner" and records nothing, because the start helpers poll this
// while the name is still expected to be missing.
bool PrivateBus::has_owner(const char* name) const {
  if (!connection_) return false;
  GVariant* r = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
      2000, nullptr, nullptr);
  if (!r) return false;
  gboolean b = FALSE;
  g_variant_get(r, "(b)", &b);
  g_variant_unref(r);
  return b;
}

// A floating args value is consumed by the call, and a reply belongs to the caller, who must unref
// it. With a null reply_type any reply type is accepted.
GVariant* PrivateBus::call(const char* name, const char* path, const char* iface,
                           const char* method, GVariant* args,
                           const GVariantType* reply_type) const {
  GError* err = nullptr;
  GVariant* r =
      g_dbus_connection_call_sync(connection_, name, path, iface, method, args, reply_type,
                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
  if (!r) {
    ADD_FAILURE() << method << ": " << err->message;
    g_clear_error(&err);
  }
  return r;
}

std::unique_ptr<ChildProcess> start_mock(const PrivateBus& bus, const char* bus_name,
                                         const char* templ) {
  std::vector<std::string> argv{TOVO_DBUSMOCK_PYTHON, "-m", "dbusmock"};
  if (bus.kind() == BusKind::system) argv.push_back("--system");
  argv.insert(argv.end(), {"--template", templ});
  auto child = std::make_unique<ChildProcess>(argv, ChildProcess::Output::discard, bus_env(bus));
  // The wait is up to 30 seconds, as a Python interpreter has to start first. The child is
  // returned even when the name never appears; the failure is only recorded.
  EXPECT_TRUE(pump_until([&] { return bus.has_owner(bus_name); }, 30000))
      << "the stand-in for " << bus_name << " did not come up";
  return child;
}

// The script takes the name and then sleeps without running a main loop, so calls to it get no
// answer. It ends by itself after 600 seconds. For a system bus the second script line reads "bus
// = dbus.SystemBus()".
std::unique_ptr<ChildProcess> start_silent_owner(const PrivateBus& bus, const char* bus_name) {
  const bool system = bus.kind() == BusKind::system;
  auto child = std::make_unique<ChildProcess>(
      std::vector<std::string>{TOVO_DBUSMOCK_PYTHON, "-c",
                               std::string("import dbus, time\n") + "bus = dbus." +
                                   (system ? "SystemBus" : "SessionBus") + "()\n" +
                                   "bus.request_name('" + bus_name + "')\n" + "time.sleep(600)\n"},
      ChildProcess::Output::discard, bus_env(bus));
  EXPECT_TRUE(pump_until([&] { return bus.has_owner(bus_name); }, 30000));
  return child;
}

}  // namespace testsupport
