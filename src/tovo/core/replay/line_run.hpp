// SPDX-License-Identifier: GPL-3.0-or-later
// LineRun: an outside program whose standard output is read line by line without the main
// loop (the blackbox chooser's base-position and time-zone runs, the bounding-box thread).
//
// The program is looked up on the PATH, its standard error discarded. A deadline bounds the
// whole run: past it the program is killed and what is still unread counts as no answer.
// The program is stopped (SIGTERM) and reaped when the object goes, so a reader may leave as
// soon as it has its answer. Usable on any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LineRun {
 public:
  // Starts `argv`; `timeout_ms` 0 waits for ever.
  LineRun(const std::vector<std::string>& argv, int timeout_ms);
  ~LineRun();
  LineRun(const LineRun&) = delete;
  LineRun& operator=(const LineRun&) = delete;

  // False with error() when the program could not be started.
  bool started() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  // The next line without its "\n", none at the end of the output or past the deadline.
  std::optional<std::string> next_line();
  // The deadline passed (and the program was killed).
  bool timed_out() const { return timed_out_; }

 private:
  pid_t pid_ = 0;
  int fd_ = -1;
  int64_t deadline_us_ = 0;
  bool eof_ = false;
  bool timed_out_ = false;
  std::string buf_;
  std::string error_;
};
