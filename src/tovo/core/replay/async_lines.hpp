// SPDX-License-Identifier: GPL-3.0-or-later
// AsyncLines: an outside program whose standard output or standard error is read line by
// line on the main loop (the log choosers' decoder and indexer runs).
//
// Each line reaches `line` with its terminator; `done` runs once, after the program has
// exited (child watch at priority 200) and its stream has been read to its end, so rows
// still in the pipe at the exit are not lost. stop() ends the reading early (the program is
// sent SIGTERM; `done` still follows its exit). Main loop only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class AsyncLines {
 public:
  enum class Stream { OUT, ERR };
  using Line = std::function<void(const std::string& line)>;
  using Done = std::function<void()>;

  AsyncLines() = default;
  ~AsyncLines();
  AsyncLines(const AsyncLines&) = delete;
  AsyncLines& operator=(const AsyncLines&) = delete;

  // Starts `argv` (looked up on the PATH); the other stream is discarded. False with the
  // spawn error's text when it could not be started.
  bool start(const std::vector<std::string>& argv, Stream stream, Line line, Done done,
             std::string& error);
  // No more lines; the program is told to end.
  void stop();
  bool running() const { return pid_ > 0 || watch_ != 0; }

 private:
  static int on_input(void* channel, int condition, void* self);
  static void on_exit(int pid, int status, void* self);
  void finish_reading();
  void maybe_done();

  pid_t pid_ = 0;
  unsigned child_watch_ = 0;
  unsigned watch_ = 0;
  void* channel_ = nullptr;
  bool exited_ = true, eof_ = true;
  Line line_;
  Done done_;
};
