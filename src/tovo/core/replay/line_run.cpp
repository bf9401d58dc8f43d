// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/line_run.hpp"

#include <glib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "base/gobj.hpp"

// Spawns a program and reads its standard output with poll() and read() into buf_, from which
// next_line() cuts one line per call. The deadline is an absolute time set at the start, so it
// covers the whole run rather than a single read. A failed spawn leaves pid_ at 0 and fd_ at -1,
// and next_line() then returns none.
LineRun::LineRun(const std::vector<std::string>& argv, int timeout_ms) {
  std::vector<char*> v;
  for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  GPid pid = 0;
  int out = -1;
  gobj::Error err;
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDERR_TO_DEV_NULL);
  if (!g_spawn_async_with_pipes("/", v.data(), nullptr, flags, nullptr, nullptr, &pid, nullptr,
                                &out, nullptr, err.out())) {
    error_ = err.message();
    return;
  }
  pid_ = pid;
  fd_ = out;
  if (timeout_ms > 0) deadline_us_ = g_get_monotonic_time() + int64_t(timeout_ms) * 1000;
}

LineRun::~LineRun() {
  // Closing the pipe first means a program blocked on writing to it is not left waiting while we
  // wait for its exit.
  if (fd_ >= 0) ::close(fd_);
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::optional<std::string> LineRun::next_line() {
  for (;;) {
    // Lines already buffered are served before the deadline is looked at.
    if (const auto nl = buf_.find('\n'); nl != std::string::npos) {
      std::string line = buf_.substr(0, nl);
      buf_.erase(0, nl + 1);
      return line;
    }
    if (eof_ || fd_ < 0 || timed_out_) {
      // Output without a final newline still yields its last line: "a\nb" gives "a", "b", then
      // none. After a timeout the partial text is withheld.
      if (buf_.empty() || timed_out_) return std::nullopt;
      return std::exchange(buf_, std::string());
    }
    int wait_ms = -1;
    if (deadline_us_ != 0) {
      const int64_t left = deadline_us_ - g_get_monotonic_time();
      if (left <= 0) {
        timed_out_ = true;
        ::kill(pid_, SIGKILL);
        continue;
      }
      // Rounded up to whole milliseconds: with 300 us left, truncation would give poll() a wait of
      // 0 and the loop would spin until the deadline.
      wait_ms = static_cast<int>((left + 999) / 1000);
    }
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, wait_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) continue;  // the deadline check above ends it
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the output just as a closed pipe does.
    if (n <= 0) {
      eof_ = true;
      continue;
    }
    buf_.append(chunk, static_cast<size_t>(n));
  }
}
