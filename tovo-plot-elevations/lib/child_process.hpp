// SPDX-License-Identifier: GPL-3.0-or-later
// Running an external program from an argument vector (never through a shell).
#pragma once

#include <string>
#include <vector>

namespace pe {

struct ChildResult {
  bool started = false;
  int status = -1;     // exit status; -1 when it did not end normally
  std::string output;  // standard output and standard error together, when captured
  std::string error;   // why it failed, for messages
};

// Runs argv[0] found through PATH, standard input from /dev/null, and waits for it.
// With `capture` both output streams are collected; otherwise they are inherited.
ChildResult run_child(const std::vector<std::string>& argv, bool capture);

}  // namespace pe
