// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace pe {

ChildResult run_child(const std::vector<std::string>& argv, bool capture) {
  ChildResult r;
  if (argv.empty()) return r;
  int fds[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the child; the copies that dup2 puts on 1 and 2 do
  // not carry the flag.
  if (capture && pipe2(fds, O_CLOEXEC) != 0) {
    r.error = std::strerror(errno);
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (capture) {
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write end, or the read loop below would never see end of file.
  if (capture) close(fds[1]);
  if (rc != 0) {
    if (capture) close(fds[0]);
    // posix_spawnp returns the error number itself, so the text comes from rc and not from errno.
    r.error = "exec: \"" + argv[0] + "\": " + std::strerror(rc);
    return r;
  }
  r.started = true;
  // The pipe is drained before waitpid: a child that fills it would block on writing and never
  // exit.
  if (capture) {
    char buf[4096];
    for (;;) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      r.output.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  // Status 3 gives "exit status 3"; after a signal status stays -1 and only error tells why.
  if (WIFEXITED(st)) {
    r.status = WEXITSTATUS(st);
    if (r.status != 0) r.error = "exit status " + std::to_string(r.status);
  } else if (WIFSIGNALED(st)) {
    r.error = std::string("signal: ") + strsignal(WTERMSIG(st));
  }
  return r;
}

}  // namespace pe
