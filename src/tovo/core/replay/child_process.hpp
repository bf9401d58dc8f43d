// SPDX-License-Identifier: GPL-3.0-or-later
// ChildProcess: one outside program started for a replay, and its end.
//
// The replay starts a converter, signals it (pause, resume, stop) and learns of its end
// from a child watch on the main loop at priority 200. The watch forgets the process id
// before it reports the end, so a signal never reaches a process that reused the id.
// GlibChildProcess is the one used by the program; the interface lets the replay be driven
// without processes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChildProcess {
 public:
  struct Spec {
    std::vector<std::string> argv;  // argv[0] is looked up on the PATH
    bool stdout_to_null = true;
    bool stderr_to_null = true;
    // The one descriptor from 3 up the child keeps (-1: none); every other is closed.
    int keep_fd = -1;
  };
  using Ended = std::function<void()>;

  virtual ~ChildProcess() = default;
  // Starts the program; `ended` runs on the main loop once it has exited. False with the
  // spawn error's text when it could not be started (then `ended` never runs).
  virtual bool start(const Spec& spec, Ended ended, std::string& error) = 0;
  // Sends `sig` to the running child; nothing once it has ended or before it started.
  virtual void signal(int sig) = 0;
  virtual bool running() const = 0;
  // The running child's id, 0 when none.
  virtual pid_t pid() const = 0;
};

class GlibChildProcess final : public ChildProcess {
 public:
  GlibChildProcess() = default;
  ~GlibChildProcess() override;
  bool start(const Spec& spec, Ended ended, std::string& error) override;
  void signal(int sig) override;
  bool running() const override { return pid_ > 0; }
  pid_t pid() const override { return pid_; }

 private:
  static void on_exit(int pid, int status, void* self);
  pid_t pid_ = 0;
  unsigned watch_ = 0;
  Ended ended_;
};
