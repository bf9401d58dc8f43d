// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_harness.hpp"

#include <arpa/inet.h>
#include <glib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "test_support.hpp"

namespace linktest {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

int bound_port(int fd) {
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  if (ss.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
}

bool wait_in(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) == 1;
}

}  // namespace

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

KeepingDecoder& keep_bytes(MWSerial& link) {
  auto d = std::make_unique<KeepingDecoder>(link);
  auto* raw = d.get();
  link.set_decoder(std::move(d));
  return *raw;
}

Bytes read_bytes(int fd, std::size_t n, int timeout_ms) {
  Bytes out;
  while (out.size() < n && wait_in(fd, timeout_ms)) {
    uint8_t buf[4096];
    ssize_t got = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (got <= 0) break;
    out.insert(out.end(), buf, buf + got);
  }
  return out;
}

UdpPeer::UdpPeer() {
  fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  auto a = loopback(0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0)
    throw std::runtime_error(std::string("udp peer: ") + std::strerror(errno));
  port = bound_port(fd);
}

UdpPeer::~UdpPeer() {
  if (fd >= 0) ::close(fd);
}

void UdpPeer::send_to(int to_port, const Bytes& data) const {
  auto a = loopback(to_port);
  sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

Bytes UdpPeer::receive(int* from_port, int timeout_ms) const {
  if (!wait_in(fd, timeout_ms)) return {};
  uint8_t buf[65536];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
  if (n < 0) return {};
  if (from_port) *from_port = ntohs(from.sin_port);
  return Bytes(buf, buf + n);
}

TcpListener::TcpListener() {
  fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  auto a = loopback(0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 || listen(fd, 4) < 0)
    throw std::runtime_error(std::string("tcp listener: ") + std::strerror(errno));
  port = bound_port(fd);
}

TcpListener::~TcpListener() { stop(); }

void TcpListener::stop() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

int TcpListener::accept_one(int timeout_ms) const {
  if (!wait_in(fd, timeout_ms)) return -1;
  return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
}

int free_udp_port() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    int s4 = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    bind(s4, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int port = bound_port(s4);
    ::close(s4);
    // The IPv6 side must be free as well, or a dual-stack bind would fail.
    int s6 = socket(AF_INET6, SOCK_DGRAM, 0);
    if (s6 < 0) return port;
    sockaddr_in6 b{};
    b.sin6_family = AF_INET6;
    b.sin6_port = htons(static_cast<uint16_t>(port));
    bool ok = bind(s6, reinterpret_cast<sockaddr*>(&b), sizeof b) == 0;
    ::close(s6);
    if (ok) return port;
  }
  throw std::runtime_error("no free udp port");
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = g_getenv(name)) old_ = old;
  if (value)
    g_setenv(name, value, TRUE);
  else
    g_unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    g_setenv(name_.c_str(), old_->c_str(), TRUE);
  else
    g_unsetenv(name_.c_str());
}

ScopedCwd::ScopedCwd(const std::string& dir) {
  gchar* cwd = g_get_current_dir();
  old_ = cwd;
  g_free(cwd);
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
}

ScopedCwd::~ScopedCwd() { (void)!chdir(old_.c_str()); }

}  // namespace linktest
