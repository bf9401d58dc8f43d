// SPDX-License-Identifier: GPL-3.0-or-later
#include "feed_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// The port in the zeroed address stays 0, so the kernel picks a free one and getsockname reads it
// back. The caller owns the returned descriptor. On failure the result is -1 and *port is left as
// it was.
int bind_loopback(int family, int* port) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_storage ss{};
  socklen_t len = 0;
  if (family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    const int one = 1;
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    len = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&ss);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *a;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                                   : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
  return fd;
}

}  // namespace

// Gives 0 when no socket could be bound.
int unused_loopback_port() {
  int port = 0;
  const int fd = bind_loopback(AF_INET, &port);
  if (fd >= 0) close(fd);
  return port;
}

FeedServer::FeedServer(std::vector<Step> script, bool hold, int family)
    : script_(std::move(script)), hold_(hold) {
  listen_fd_ = bind_loopback(family, &port_);
  if (listen_fd_ >= 0 && listen(listen_fd_, 8) != 0) {
    close(listen_fd_);
    listen_fd_ = -1;
  }
  // Started last, once the port and the listening descriptor have their final values, so the
  // thread can read both without a lock.
  if (listen_fd_ >= 0) thread_ = std::thread([this] { run(); });
}

FeedServer::~FeedServer() {
  // The order matters: the thread polls the listening descriptor until it sees the flag, so the
  // close has to wait for the join.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

void FeedServer::run() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The 20 ms timeout limits how long a stop request goes unnoticed while no client connects.
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++accepted_;
    serve(fd);
    close(fd);
  }
}

void FeedServer::serve(int fd) {
  for (const Step& step : script_) {
    if (stop_) return;
    // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE and could end
    // the whole test program.
    if (!step.bytes.empty() && send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) < 0)
      return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.pause_ms);
    while (!stop_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  char data[512];
  if (!hold_) {
    ssize_t n;
    // Takes only what has already arrived and doesn't wait for more.
    while ((n = recv(fd, data, sizeof data, MSG_DONTWAIT)) > 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(data, static_cast<std::size_t>(n));
    }
    return;
  }
  while (!stop_) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = recv(fd, data, sizeof data, 0);
    // Zero is an orderly close and a negative value an error, such as a reset; both count as
    // closed by the client.
    if (n <= 0) {
      ++closed_by_client_;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(data, static_cast<std::size_t>(n));
  }
}

std::string FeedServer::received() const {
  // The copy is made under the lock because the server thread may be appending.
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}
