// SPDX-License-Identifier: GPL-3.0-or-later
// A private session bus for one test, and client programs run while the test's main
// loop keeps turning (the service under test answers from that loop).
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dbustest {

// Runs the default main context until done() holds or timeout_ms pass; done()'s result.
bool spin_until(const std::function<bool()>& done, int timeout_ms = 10000);
void spin_for(int ms);

// A program started with its output collected; stopped when the object goes.
class Client {
 public:
  explicit Client(const std::vector<std::string>& argv);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool started() const { return pid_ > 0 || exited_; }
  // Reads what the program wrote so far; true once it has exited and said everything.
  bool poll();
  // Spins the main loop until the program ends; false on time-out (it is then killed).
  bool wait(int timeout_ms = 20000);
  void kill();

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  int status() const { return status_; }  // exit status, -1 when killed or not started

 private:
  GPid pid_ = 0;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string out_;
  std::string err_;
};

// A dbus-daemon of the test's own, with a session bus configuration that lets every
// Unix user connect (so the service's own check of its callers is what refuses).
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool ok() const { return connection_ != nullptr; }
  const std::string& address() const { return address_; }
  // A message-bus connection of the test process (owned by the bus object).
  GDBusConnection* connection() const { return connection_; }
  // A further connection, owned by the caller.
  GDBusConnection* connect() const;

 private:
  std::string dir_;
  std::string address_;
  GPid pid_ = 0;
  GDBusConnection* connection_ = nullptr;
};

// argv of `gdbus <command>` on the bus for the service object, followed by extra.
std::vector<std::string> gdbus(const PrivateBus& bus, const std::string& command,
                               const std::vector<std::string>& extra);
// argv of `gdbus call` of a method of the service's interface.
std::vector<std::string> gdbus_call(const PrivateBus& bus, const std::string& method,
                                    const std::vector<std::string>& args = {});
// A string argument in GVariant text form, as gdbus reads its arguments.
std::string variant_text(const std::string& s);

}  // namespace dbustest
