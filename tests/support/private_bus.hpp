// SPDX-License-Identifier: GPL-3.0-or-later
// Private buses for the D-Bus client tests: a dbus-daemon of the test's own (system or
// session), child processes that stop with their holder, and main-loop spins. Users define
// TOVO_DBUS_DAEMON and TOVO_DBUSMOCK_PYTHON (the dbus-daemon and a python3 with dbusmock).
#pragma once

#include "test_support.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testbus {

// A child process that is stopped when the object goes.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    GError* err = nullptr;
    if (!g_spawn_async(nullptr, args.data(), nullptr,
                       static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD |
                                                G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &pid_, &err)) {
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << err->message;
      g_clear_error(&err);
      pid_ = 0;
    }
  }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  GPid pid_ = 0;
};

inline bool spin_until(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A bus of the test's own, named by DBUS_SYSTEM_BUS_ADDRESS or DBUS_SESSION_BUS_ADDRESS
// while it runs; the variable's former value comes back afterwards.
class PrivateBus {
 public:
  PrivateBus(const testsupport::TempDir& dir, GBusType type)
      : variable_(type == G_BUS_TYPE_SYSTEM ? "DBUS_SYSTEM_BUS_ADDRESS"
                                            : "DBUS_SESSION_BUS_ADDRESS") {
    const char* kind = type == G_BUS_TYPE_SYSTEM ? "system" : "session";
    address_ = "unix:path=" + dir.file(std::string(kind) + "_bus_socket");
    const std::string conf = dir.file(std::string(kind) + ".conf");
    testsupport::write_file(
        conf,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>" + std::string(kind) + "</type>\n"
        "  <listen>" + address_ + "</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n"
        "    <allow user=\"*\"/>\n"
        "    <allow own=\"*\"/>\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    if (const char* old = std::getenv(variable_.c_str())) saved_ = old;
    daemon_ = std::make_unique<Child>(std::vector<std::string>{
        TOVO_DBUS_DAEMON, "--config-file=" + conf, "--nofork", "--nopidfile"});
    setenv(variable_.c_str(), address_.c_str(), 1);
    spin_until([&] {
      GError* err = nullptr;
      control_ = g_dbus_connection_new_for_address_sync(
          address_.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &err);
      g_clear_error(&err);
      return control_ != nullptr;
    });
  }
  ~PrivateBus() {
    if (control_) {
      g_dbus_connection_close_sync(control_, nullptr, nullptr);
      g_object_unref(control_);
    }
    daemon_.reset();
    if (saved_)
      setenv(variable_.c_str(), saved_->c_str(), 1);
    else
      unsetenv(variable_.c_str());
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  GDBusConnection* control() const { return control_; }

  bool has_owner(const char* name) const {
    GVariant* r = g_dbus_connection_call_sync(
        control_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!r) return false;
    gboolean b = FALSE;
    g_variant_get(r, "(b)", &b);
    g_variant_unref(r);
    return b;
  }

  // A call on the control connection; the reply, or null with the failure recorded.
  GVariant* call(const char* name, const char* path, const char* iface, const char* method,
                 GVariant* args, const GVariantType* reply_type = nullptr) const {
    GError* err = nullptr;
    GVariant* r = g_dbus_connection_call_sync(control_, name, path, iface, method, args,
                                              reply_type, G_DBUS_CALL_FLAGS_NONE, 5000,
                                              nullptr, &err);
    if (!r) {
      ADD_FAILURE() << method << ": " << err->message;
      g_clear_error(&err);
    }
    return r;
  }

 private:
  std::string variable_;
  std::optional<std::string> saved_;
  std::string address_;
  std::unique_ptr<Child> daemon_;
  GDBusConnection* control_ = nullptr;
};

// python3-dbusmock serving a template on the bus of that kind.
inline std::unique_ptr<Child> start_mock(const PrivateBus& bus, const char* bus_name,
                                         const char* templ, bool system) {
  std::vector<std::string> argv{TOVO_DBUSMOCK_PYTHON, "-m", "dbusmock"};
  if (system) argv.push_back("--system");
  argv.insert(argv.end(), {"--template", templ});
  auto child = std::make_unique<Child>(argv);
  EXPECT_TRUE(spin_until([&] { return bus.has_owner(bus_name); }, 30000))
      << "the stand-in for " << bus_name << " did not come up";
  return child;
}

// A process that owns the name on the bus and never reads its messages.
inline std::unique_ptr<Child> start_silent_owner(const PrivateBus& bus, const char* bus_name,
                                                 bool system) {
  auto child = std::make_unique<Child>(std::vector<std::string>{
      TOVO_DBUSMOCK_PYTHON, "-c",
      std::string("import dbus, time\n") + "bus = dbus." + (system ? "SystemBus" : "SessionBus") +
          "()\n" + "bus.request_name('" + bus_name + "')\n" + "time.sleep(600)\n"});
  EXPECT_TRUE(spin_until([&] { return bus.has_owner(bus_name); }, 30000));
  return child;
}

}  // namespace testbus
