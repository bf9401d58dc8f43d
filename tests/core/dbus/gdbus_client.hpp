// SPDX-License-Identifier: GPL-3.0-or-later
// The D-Bus service tests' bus and client: a private session bus that every Unix user
// can reach (so the service's own check of its callers is what refuses), and the real
// gdbus program as the client, run while the test's main loop keeps turning (the
// service under test answers from that loop).
#pragma once

#include <string>
#include <vector>

#include "child_process.hpp"
#include "private_bus.hpp"

namespace dbustest {

// Found through its address only: the tests hand its connection to the service.
struct ServiceBus : testsupport::PrivateBus {
  ServiceBus()
      : PrivateBus(testsupport::BusKind::session, {.environment = false, .every_user = true}) {}
};

// A client program whose output is kept.
struct Client : testsupport::ChildProcess {
  explicit Client(const std::vector<std::string>& argv) : ChildProcess(argv, Output::collect) {}
};

// argv of `gdbus <command>` on the bus for the service object, followed by extra.
std::vector<std::string> gdbus(const testsupport::PrivateBus& bus, const std::string& command,
                               const std::vector<std::string>& extra);
// argv of `gdbus call` of a method of the service's interface.
std::vector<std::string> gdbus_call(const testsupport::PrivateBus& bus, const std::string& method,
                                    const std::vector<std::string>& args = {});
// A string argument in GVariant text form, as gdbus reads its arguments.
std::string variant_text(const std::string& s);

}  // namespace dbustest
