// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the discovery tests: running the main loop until something happened, and
// catching what the code under test writes to standard error.
#pragma once

#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "test_support.hpp"

namespace discoverytest {

// Iterates the default main context until `done` or `timeout_ms` passed (a guard against
// a hanging test, not a timing target). True when `done` became true.
inline bool run_until(const std::function<bool()>& done, int timeout_ms = 10000) {
  const gint64 end = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Dispatches whatever is ready now.
inline void drain() {
  for (int i = 0; i < 50; ++i)
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Sends file descriptor 2 to a file while it lives; text() gives what was written.
class StderrCapture {
 public:
  StderrCapture() : file_(dir_.file("stderr.txt")) {
    fflush(stderr);
    saved_ = dup(2);
    FILE* f = fopen(file_.c_str(), "w");
    dup2(fileno(f), 2);
    fclose(f);
  }
  ~StderrCapture() { restore(); }
  std::string text() {
    restore();
    return testsupport::read_file(file_);
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  testsupport::TempDir dir_;
  std::string file_;
  int saved_ = -1;
};

}  // namespace discoverytest
