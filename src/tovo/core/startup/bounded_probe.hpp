// SPDX-License-Identifier: GPL-3.0-or-later
// probe: runs an outside program that start-up asks a question, with a bound on its time.
//
// Start-up must not hang on a program that never ends (a hypervisor probe waiting on a
// device, a help text behind a pager): a program still running when its time is up is
// killed with its whole process group and counts as not answering. The call blocks the
// caller for at most the bound plus the time to reap the killed program. Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace probe {

// How long an outside program may take to answer.
inline constexpr int kTimeoutMs = 5000;

struct Result {
  bool started = false;  // the program could be started
  bool exited = false;   // it ended by itself (not by a signal, not killed for its time)
  int status = 0;        // its exit code when it exited
  std::string out;       // what it wrote to standard output (and error, when merged)
};

// Runs argv (argv[0] looked up on the PATH) with standard input from the null device.
// Standard error goes to the null device, or with standard output when merge_stderr.
// `error` receives a one-line reason when the program cannot be started.
Result run(const std::vector<std::string>& argv, bool merge_stderr = false,
           int timeout_ms = kTimeoutMs, std::string* error = nullptr);

// The program's "--help" text, standard error merged, as UTF-8. Nothing, with the reason,
// when it cannot be started or did not answer in time.
std::optional<std::string> app_status(const std::string& program, std::string* error = nullptr);

}  // namespace probe
