// SPDX-License-Identifier: GPL-3.0-or-later
// The replay stand-ins (tests/support/replay-standins) on the test's PATH, and what they
// recorded: each appends its argv, the descriptors it found and the signals it saw to a log
// of JSON lines in a private folder.
#pragma once

#include <glib.h>
#include <json-glib/json-glib.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "test_support.hpp"

namespace replaytest {

struct Event {
  std::string prog, kind;
  pid_t pid = 0;
  std::vector<std::string> argv;  // kind "argv"
  std::vector<int> fds;           // kind "fds"
  int keep = -1;
  std::string sig;  // kind "signal"
};

class Standins {
 public:
  // Puts the stand-ins first on the PATH (or, with `without`, a copy of the folder lacking
  // that program) and points them at a private log; undone at destruction.
  explicit Standins(const std::string& without = "");
  ~Standins();
  Standins(const Standins&) = delete;
  Standins& operator=(const Standins&) = delete;

  void set_env(const std::string& name, const std::string& value) {
    g_setenv(name.c_str(), value.c_str(), TRUE);
    set_.push_back(name);
  }
  std::vector<Event> events() const;
  std::vector<Event> events(const std::string& kind) const;
  std::string file(const std::string& name) const { return dir_.file(name); }
  const std::string& folder() const { return dir_.path(); }

 private:
  testsupport::TempDir dir_;
  std::string old_path_;
  std::vector<std::string> set_;
};

// The state letter of a process from /proc (0 when it has gone).
char proc_state(pid_t pid);

}  // namespace replaytest
