// SPDX-License-Identifier: GPL-3.0-or-later
// A program the test starts and keeps running beside it (a bus daemon, a stand-in
// service, a command-line client), stopped when the object goes. Its output is either
// dropped or collected while the test's main loop turns; run_process() in test_support.hpp
// is the form for a program that the test just waits for.
#pragma once

#include <glib.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  enum class Output { discard, collect };

  // Starts argv[0] (searched in PATH) with the test's environment changed by `env` (an
  // empty value unsets); a failure to start is kept in err() and started() is false.
  explicit ChildProcess(const std::vector<std::string>& argv, Output output = Output::discard,
                        const std::map<std::string, std::string>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0 || exited_; }
  bool running() const { return pid_ > 0; }
  // The process id while it runs, else 0.
  GPid pid() const { return pid_; }
  // Reads what the program wrote so far and notes its end; true once it has exited and
  // everything it wrote was read.
  bool poll();
  // Turns the main loop until the program ends; false on time-out (it is then stopped).
  bool wait(int timeout_ms = 20000);
  // Ends the program (SIGTERM) and waits for it; nothing when it has already ended.
  void stop();

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  // Exit status, -1 when stopped, killed by a signal or not started.
  int status() const { return status_; }

 private:
  GPid pid_ = 0;
  int out_fd_ = -1;
  int err_fd_ = -1;
  guint drain_source_ = 0;
  bool exited_ = false;
  int status_ = -1;
  std::string out_;
  std::string err_;
};

}  // namespace testsupport
