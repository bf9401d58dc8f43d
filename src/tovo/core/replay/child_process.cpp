// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/child_process.hpp"

#include <fcntl.h>
#include <glib.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include "base/gobj.hpp"

namespace {

// In the child before exec (async-signal-safe only): every descriptor from 3 up is marked
// to close at exec except the one kept. Marking rather than closing leaves GLib's own
// error-report pipe working until the exec.
void keep_only(void* data) {
  const int keep = *static_cast<int*>(data);
  if (syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
    struct rlimit rl {};
    rlim_t top = 65536;
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) top = rl.rlim_cur;
    for (rlim_t fd = 3; fd < top; ++fd) {
      const int flags = fcntl(static_cast<int>(fd), F_GETFD);
      if (flags >= 0) fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    }
  }
  if (keep >= 0) fcntl(keep, F_SETFD, 0);
}

}  // namespace

GlibChildProcess::~GlibChildProcess() {
  if (watch_) g_source_remove(watch_);
}

bool GlibChildProcess::start(const Spec& spec, Ended ended, std::string& error) {
  std::vector<char*> argv;
  for (const auto& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int flags = G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD;
  if (spec.stdout_to_null) flags |= G_SPAWN_STDOUT_TO_DEV_NULL;
  if (spec.stderr_to_null) flags |= G_SPAWN_STDERR_TO_DEV_NULL;
  if (spec.keep_fd >= 0) flags |= G_SPAWN_LEAVE_DESCRIPTORS_OPEN;
  int keep = spec.keep_fd;  // read by the forked child only
  GPid pid = 0;
  gobj::Error err;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, static_cast<GSpawnFlags>(flags),
                     spec.keep_fd >= 0 ? keep_only : nullptr, &keep, &pid, err.out())) {
    error = err.message();
    return false;
  }
  pid_ = pid;
  ended_ = std::move(ended);
  watch_ = g_child_watch_add_full(G_PRIORITY_DEFAULT_IDLE, pid, on_exit, this, nullptr);
  return true;
}

void GlibChildProcess::on_exit(int pid, int, void* data) {
  auto* self = static_cast<GlibChildProcess*>(data);
  g_spawn_close_pid(pid);
  self->pid_ = 0;
  self->watch_ = 0;
  if (auto ended = std::move(self->ended_)) ended();
}

void GlibChildProcess::signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}
