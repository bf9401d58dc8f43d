// SPDX-License-Identifier: GPL-3.0-or-later
#include "gpsd_fake.hpp"

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/text.hpp"
#include "feed_server.hpp"

namespace {

// Probes with a real connection and closes it at once. A refused connection is the normal answer
// while the daemon is still starting.
bool accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

// Runs in the child before gpsfake is executed. The child becomes the leader of a new group whose
// id equals its pid, so a signal to -pid_ reaches its children as well.
void own_group(gpointer) { setpgid(0, 0); }

}  // namespace

GpsdFake::GpsdFake(const std::string& nmea_log, double cycle) {
  port_ = unused_loopback_port();
  const std::vector<std::string> args = {
      "gpsfake", "-q",  "-P",    std::to_string(port_), "-c", text::format_fixed(cycle, 3),
      "-W",      "300", nmea_log};
  std::vector<char*> argv;
  // The pointers borrow from args, which must stay alive and unchanged until the spawn returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // gpsfake finds the daemon on the PATH, which may lack the system folders.
  gchar** envp = g_get_environ();
  const char* path = g_environ_getenv(envp, "PATH");
  // Copied into a string first, because path points into the environment that the next call
  // replaces.
  const std::string full = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
  envp = g_environ_setenv(envp, "PATH", full.c_str(), TRUE);

  GPid pid = 0;
  GError* error = nullptr;
  // The spawn flags also look up gpsfake itself on the extended PATH, and leave the child unreaped
  // so that waitpid can collect it here and in stop().
  const bool spawned = g_spawn_async(
      nullptr, argv.data(), envp,
      static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH_FROM_ENVP | G_SPAWN_DO_NOT_REAP_CHILD |
                               G_SPAWN_STDOUT_TO_DEV_NULL),
      own_group, nullptr, &pid, &error);
  g_strfreev(envp);
  if (!spawned) {
    std::fprintf(stderr, "gpsfake: %s\n", error ? error->message : "not started");
    if (error) g_error_free(error);
    return;
  }
  pid_ = pid;
  // There are three ways out: a connection succeeds, gpsfake ends early and pid_ returns to -1, or
  // 20 seconds pass and the group is stopped.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (accepts(port_)) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  stop();
}

GpsdFake::~GpsdFake() { stop(); }

void GpsdFake::stop() {
  // Makes a second call harmless, such as the destructor's after an explicit stop().
  if (pid_ <= 0) return;
  // The daemon is gpsfake's child in the same group: both get the signal. gpsfake may
  // outlast it when busy, so the group is killed outright after a grace period.
  kill(-pid_, SIGTERM);
  int status = 0;
  bool reaped = false;
  // 250 rounds of 20 ms give about 5 seconds of grace.
  for (int i = 0; i < 250 && !reaped; ++i) {
    reaped = waitpid(pid_, &status, WNOHANG) == pid_;
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!reaped) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  // Whatever is left of the group (the daemon) goes too.
  for (int i = 0; i < 100 && kill(-pid_, 0) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Signal 0 delivers nothing and only tests whether the group still exists. The loop above allows
  // about 2 seconds for that.
  if (kill(-pid_, 0) == 0) kill(-pid_, SIGKILL);
  pid_ = -1;
}
