// SPDX-License-Identifier: GPL-3.0-or-later
#include "bt_conn.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "btaddr.hpp"

namespace logpull {

namespace {
// The kernel's RFCOMM socket address; declared here so no Bluetooth headers are needed.
constexpr int kAfBluetooth = 31;
constexpr int kBtProtoRfcomm = 3;
struct RfcommAddr {
  sa_family_t family;
  uint8_t bdaddr[6];
  uint8_t channel;
};
static_assert(sizeof(RfcommAddr) == 10, "RFCOMM socket address layout");
}  // namespace

std::unique_ptr<BTConn> BTConn::connect(const std::string& address, std::string& error) {
  auto ba = btaddr::str2ba(address);
  if (!ba) {
    error = "invalid Bluetooth address " + address;
    return nullptr;
  }
  std::unique_ptr<BTConn> c(new BTConn());
  c->fd_ = ::socket(kAfBluetooth, SOCK_STREAM | SOCK_CLOEXEC, kBtProtoRfcomm);
  if (c->fd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  RfcommAddr sa{};
  sa.family = kAfBluetooth;
  std::memcpy(sa.bdaddr, ba->data(), 6);
  sa.channel = 1;
  int rc;
  do {
    rc = ::connect(c->fd_, reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    error = "connect " + address + ": " + std::strerror(errno);
    return nullptr;
  }
  return c;
}

BTConn::~BTConn() { close(); }

ssize_t BTConn::read(uint8_t* buf, size_t len) {
  ssize_t n;
  do {
    n = ::read(fd_, buf, len);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t BTConn::write(const uint8_t* buf, size_t len) {
  ssize_t n;
  do {
    // A dropped link must end in a read error, not kill the tool with SIGPIPE.
    n = ::send(fd_, buf, len, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n;
}

void BTConn::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace logpull
