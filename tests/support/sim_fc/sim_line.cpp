// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_line.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport::simfc {

namespace {

// Gives the simulator its end of a line, either a pseudo-terminal reached through a fixed link or
// a loopback TCP listener that serves one peer at a time. A listening descriptor marks the TCP
// form, and peer_fd_ carries the data in both. Hanging up takes two steps: begin_hang_up ends the
// sending side, then finish_hang_up is called until it returns true.
std::runtime_error sys_error(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

std::unique_ptr<SimLine> SimLine::open_pty(const std::string& dir) {
  std::unique_ptr<SimLine> line(new SimLine);
  line->dir_ = dir;
  line->device_ = dir + "/tty";
  line->open_new_pty();
  return line;
}

std::unique_ptr<SimLine> SimLine::open_tcp(uint16_t port) {
  std::unique_ptr<SimLine> line(new SimLine);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw sys_error("socket");
  // Stored at once, so the destructor closes the socket if a later step throws.
  line->listen_fd_ = fd;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw sys_error("bind");
  if (::listen(fd, 4) != 0) throw sys_error("listen");
  socklen_t len = sizeof a;
  // Port 0 lets the system choose, so the real port is read back before the address is published.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) throw sys_error("getsockname");
  line->device_ = "tcp://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  return line;
}

SimLine::~SimLine() {
  if (listen_fd_ >= 0) {
    drop_peer();
    ::close(listen_fd_);
  } else {
    close_pty();
    ::unlink(device_.c_str());
  }
}

void SimLine::open_new_pty() {
  int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (m < 0) throw sys_error("posix_openpt");
  char name[128];
  if (::grantpt(m) != 0 || ::unlockpt(m) != 0 || ::ptsname_r(m, name, sizeof name) != 0) {
    ::close(m);
    throw sys_error("pty");
  }
  // Raw at once, or the line discipline would echo the peer's requests back to it.
  int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    ::close(m);
    throw sys_error("pty slave");
  }
  termios tio;
  ::tcgetattr(s, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(s, TCSANOW, &tio);
  peer_fd_ = m;
  // The slave stays open here too: the master then sees no hang-up when a peer closes, and
  // peer_unread needs it.
  slave_fd_ = s;
  pty_path_ = name;
  // Replaced in one step, so a peer never finds the link missing.
  const std::string tmp = device_ + ".new";
  ::unlink(tmp.c_str());
  if (::symlink(pty_path_.c_str(), tmp.c_str()) != 0 || ::rename(tmp.c_str(), device_.c_str()) != 0)
    throw sys_error("pty link");
}

void SimLine::close_pty() {
  if (peer_fd_ >= 0) ::close(peer_fd_);
  if (slave_fd_ >= 0) ::close(slave_fd_);
  // Marked closed, so a second call cannot close a descriptor number that has since been reused.
  peer_fd_ = slave_fd_ = -1;
}

ssize_t SimLine::write(const uint8_t* data, size_t n) {
  if (is_pty()) return ::write(peer_fd_, data, n);
  // A peer that has gone gives an error return here and not a SIGPIPE.
  return ::send(peer_fd_, data, n, MSG_NOSIGNAL);
}

bool SimLine::accept_peer() {
  if (listen_fd_ < 0) return false;
  int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return false;
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The old peer is dropped only once a new one is accepted; a failed accept leaves it connected.
  drop_peer();
  peer_fd_ = fd;
  shut_ = false;
  return true;
}

void SimLine::drop_peer() {
  if (listen_fd_ < 0 || peer_fd_ < 0) return;
  ::close(peer_fd_);
  peer_fd_ = -1;
  shut_ = false;
}

size_t SimLine::peer_unread() const {
  int n = 0;
  // Input waiting at the slave is what the simulator wrote and the peer has not read. TCP lines
  // report 0.
  if (!is_pty() || slave_fd_ < 0 || ::ioctl(slave_fd_, FIONREAD, &n) != 0) return 0;
  return n > 0 ? static_cast<size_t>(n) : 0;
}

void SimLine::begin_hang_up() {
  // A pty has no half-close, so nothing happens for it until finish_hang_up.
  if (!is_pty() && peer_fd_ >= 0 && !shut_) {
    ::shutdown(peer_fd_, SHUT_WR);
    shut_ = true;
  }
}

bool SimLine::finish_hang_up(std::chrono::steady_clock::time_point deadline) {
  const bool late = std::chrono::steady_clock::now() >= deadline;
  if (is_pty()) {
    // Closing would discard the unread bytes, so the peer has until the deadline to take them.
    if (peer_unread() > 0 && !late) return false;
    close_pty();
    // The fresh pty takes over the same link, so the peer can reopen the path it knows.
    open_new_pty();
    return true;
  }
  if (peer_fd_ < 0) return true;
  // Closing with unread input would reset the connection and could throw away what the
  // peer has not read yet; so the peer's end of stream is awaited.
  char buf[512];
  for (;;) {
    ssize_t n = ::read(peer_fd_, buf, sizeof buf);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    // Input is read and discarded. An open but quiet peer means trying again later, until the
    // deadline; end of stream or another error closes at once.
    if (n < 0 && errno == EAGAIN && !late) return false;
    break;
  }
  drop_peer();
  return true;
}

}  // namespace testsupport::simfc
