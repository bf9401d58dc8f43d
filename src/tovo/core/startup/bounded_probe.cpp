// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/bounded_probe.hpp"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "base/gobj.hpp"
#include "core/neighbours/outside_text.hpp"

namespace probe {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The child leads a process group of its own, so that killing it also ends what it started
// (a pipeline, a pager) and no grandchild keeps the pipe open.
void child_setup(gpointer merge) {
  setpgid(0, 0);
  if (merge) dup2(STDOUT_FILENO, STDERR_FILENO);
}

// Waits for the child until the deadline; false when it is still running then.
bool reap_until(pid_t pid, Clock::time_point deadline, int* wstatus) {
  for (;;) {
    const pid_t r = waitpid(pid, wstatus, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return true;
    const int left = remaining_ms(deadline);
    if (left == 0) return false;
    // No descriptor to wait on once the output is closed: look again shortly.
    poll(nullptr, 0, left < 20 ? left : 20);
  }
}

}  // namespace

Result run(const std::vector<std::string>& argv, bool merge_stderr, int timeout_ms,
           std::string* error) {
  Result result;
  if (argv.empty()) {
    if (error) *error = "no program";
    return result;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  GPid pid = 0;
  int out_fd = -1;
  gobj::Error err;
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                        G_SPAWN_STDIN_FROM_DEV_NULL |
                                        (merge_stderr ? 0 : G_SPAWN_STDERR_TO_DEV_NULL));
  if (!g_spawn_async_with_pipes(nullptr, args.data(), nullptr, flags, child_setup,
                                merge_stderr ? GINT_TO_POINTER(1) : nullptr, &pid, nullptr, &out_fd,
                                nullptr, err.out())) {
    if (error) *error = err.message();
    return result;
  }
  result.started = true;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);

  bool timed_out = false;
  char buf[4096];
  for (;;) {
    pollfd pfd{out_fd, POLLIN, 0};
    const int left = remaining_ms(deadline);
    if (left == 0) {
      timed_out = true;
      break;
    }
    const int n = poll(&pfd, 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) continue;  // the deadline is checked above
    const ssize_t got = read(out_fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.out.append(buf, static_cast<size_t>(got));
  }
  close(out_fd);

  int wstatus = 0;
  if (timed_out || !reap_until(pid, deadline, &wstatus)) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    g_spawn_close_pid(pid);
    if (error) *error = argv[0] + " did not answer in time";
    return result;
  }
  g_spawn_close_pid(pid);
  if (WIFEXITED(wstatus)) {
    result.exited = true;
    result.status = WEXITSTATUS(wstatus);
  }
  return result;
}

std::optional<std::string> app_status(const std::string& program, std::string* error) {
  std::string why;
  Result r = run({program, "--help"}, true, kTimeoutMs, &why);
  if (!r.started || (!r.exited && !why.empty())) {
    if (error) *error = why;
    return std::nullopt;
  }
  return text::valid_utf8(r.out);
}

}  // namespace probe
