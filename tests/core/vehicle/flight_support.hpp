// SPDX-License-Identifier: GPL-3.0-or-later
// What the flight-state tests share: bringing a harness to polling, turning poll cycles,
// the D-Bus service's state signals as text, and the records of a session log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/dbus/tovo_server.hpp"
#include "core_harness.hpp"

namespace flight {

// Starts the identification as a new link does and turns the loop until the poller has
// asked for one whole cycle.
bool identify(testsupport::CoreHarness& h);
// Turns the loop for n more whole poll cycles.
bool cycles(testsupport::CoreHarness& h, int n);
// Writes a string key to the harness's settings and reads it back into the store.
void set_key(testsupport::CoreHarness& h, const char* key, const std::string& value);

// Every state signal the service emits, as "name(args)".
class ServerSignals {
 public:
  void connect(TovoServer& server);
  bool has(std::string_view entry) const;
  size_t count(std::string_view prefix) const;
  std::string text() const;
  void clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};

// The lines of a session log.
std::vector<std::string> session_records(const std::string& path);
// How many records of that type (the "type" member) it holds.
size_t count(const std::vector<std::string>& records, std::string_view type);

}  // namespace flight
