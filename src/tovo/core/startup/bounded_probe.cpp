// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup/bounded_probe.hpp"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/neighbours/outside_text.hpp"

extern char** environ;

namespace probe {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Starts argv[0], looked up on the PATH, with its output into `out_w`. The child leads a
// process group of its own, so that killing it also ends what it started (a pipeline, a
// pager) and no grandchild keeps the pipe open. It inherits no other descriptor, no blocked
// signals and no ignored ones.
//
// posix_spawn rather than a fork: the program is a large one with many threads by the time
// it asks, and a fork copies its page tables and marks every written page copy-on-write, so
// that the program then takes a fault at its next write to each of them. That costs start-up
// far more than the probe itself; the spawn shares the memory until the exec instead.
int spawn(char* const* argv, int out_w, bool merge_stderr, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_w, STDOUT_FILENO);
  if (merge_stderr)
    posix_spawn_file_actions_adddup2(&actions, out_w, STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int rc = posix_spawnp(pid, argv[0], &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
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

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    if (error) *error = std::string("cannot make a pipe: ") + g_strerror(errno);
    return result;
  }
  pid_t pid = 0;
  const int rc = spawn(args.data(), pipe_fds[1], merge_stderr, &pid);
  close(pipe_fds[1]);
  const int out_fd = pipe_fds[0];
  if (rc != 0) {
    close(out_fd);
    if (error) {
      *error = std::string("Failed to execute child process \u201c") + argv[0] + "\u201d (" +
               g_strerror(rc) + ")";
    }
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
    if (error) *error = argv[0] + " did not answer in time";
    return result;
  }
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
