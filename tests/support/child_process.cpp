// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.hpp"

#include "main_loop.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

namespace {

// Everything the pipe holds now; the descriptor is closed at its end.
void drain_fd(int& fd, std::string& into) {
  if (fd < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN means the pipe is empty for now, so the descriptor stays open for the next call. End
    // of file or any other error closes it, and the -1 tells poll() that this stream is finished.
    if (n == 0 || errno != EAGAIN) {
      ::close(fd);
      fd = -1;
    }
    return;
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Output output,
                           const std::map<std::string, std::string>& env) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  gchar** envp = g_get_environ();
  // Both GLib calls may reallocate the array and return the new one, so envp is reassigned at each
  // step and only the last pointer is freed.
  for (const auto& [name, value] : env)
    envp = value.empty() ? g_environ_unsetenv(envp, name.c_str())
                         : g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
  const bool collect = output == Output::collect;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would collect the exit status itself, and the waitpid()
  // calls in poll() and stop() would have no child to wait for.
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH);
  if (!collect)
    flags =
        static_cast<GSpawnFlags>(flags | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  GError* error = nullptr;
  const bool spawned =
      g_spawn_async_with_pipes(nullptr, args.data(), envp, flags, nullptr, nullptr, &pid_, nullptr,
                               collect ? &out_fd_ : nullptr, collect ? &err_fd_ : nullptr, &error);
  g_strfreev(envp);
  if (!spawned) {
    err_ =
        "cannot start " + (argv.empty() ? std::string("nothing") : argv[0]) + ": " + error->message;
    g_error_free(error);
    pid_ = 0;
    return;
  }
  // drain_fd() reads until the pipe is empty; on a blocking descriptor that last read would hold
  // up the main loop until the child wrote again or closed its end.
  for (int fd : {out_fd_, err_fd_})
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  // The pipes are emptied while the main loop turns: a child that writes more than a pipe
  // holds would otherwise block until the test waits for its end.
  if (collect)
    drain_source_ = g_timeout_add(
        50,
        +[](gpointer self) -> gboolean {
          auto* p = static_cast<ChildProcess*>(self);
          drain_fd(p->out_fd_, p->out_);
          drain_fd(p->err_fd_, p->err_);
          if (p->out_fd_ >= 0 || p->err_fd_ >= 0) return G_SOURCE_CONTINUE;
          // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared first; otherwise
          // the destructor would remove a source that no longer exists.
          p->drain_source_ = 0;
          return G_SOURCE_REMOVE;
        },
        this);
}

ChildProcess::~ChildProcess() {
  // The timer's callback holds a bare pointer to this object, so it goes before anything else is
  // torn down.
  if (drain_source_) g_source_remove(drain_source_);
  stop();
  if (out_fd_ >= 0) ::close(out_fd_);
  if (err_fd_ >= 0) ::close(err_fd_);
}

bool ChildProcess::poll() {
  drain_fd(out_fd_, out_);
  drain_fd(err_fd_, err_);
  if (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // An exit with code 3 gives 3; death by a signal gives -1.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      g_spawn_close_pid(pid_);
      pid_ = 0;
      exited_ = true;
    }
  }
  // The exit alone is not enough when output is collected, as a pipe may stay open after it. With
  // discarded output both descriptors are -1 from the start, so the exit decides.
  return exited_ && out_fd_ < 0 && err_fd_ < 0;
}

bool ChildProcess::wait(int timeout_ms) {
  if (!started()) return false;
  if (pump_until([this] { return poll(); }, timeout_ms)) return true;
  stop();
  return false;
}

void ChildProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  g_spawn_close_pid(pid_);
  pid_ = 0;
  exited_ = true;
  // This holds even for a child that catches SIGTERM and exits with 0.
  status_ = -1;
  drain_fd(out_fd_, out_);
  drain_fd(err_fd_, err_);
}

}  // namespace testsupport
