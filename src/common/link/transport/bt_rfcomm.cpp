// SPDX-License-Identifier: GPL-3.0-or-later
// RFCOMM client sockets, spoken through the kernel's AF_BLUETOOTH socket interface. The
// two structures it needs are declared here from that interface, so no Bluetooth library
// or header is required.
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/transport/serial_port.hpp"

namespace serial {
namespace {

constexpr int kBtProtoRfcomm = 3;
constexpr std::uint8_t kRfcommChannel = 1;

// The kernel's bdaddr_t (six bytes, least significant first) and sockaddr_rc.
struct [[gnu::packed]] BtAddr {
  std::uint8_t b[6];
};
struct SockAddrRc {
  sa_family_t rc_family;
  BtAddr rc_bdaddr;
  std::uint8_t rc_channel;
};
static_assert(sizeof(BtAddr) == 6);
static_assert(sizeof(SockAddrRc) == 10, "must match the kernel's struct sockaddr_rc");

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::array<std::uint8_t, 6> parse_bt_address(std::string_view address) {
  std::array<std::uint8_t, 6> bytes{};
  std::size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    unsigned value = 0;
    std::size_t start = pos;
    for (int d; pos < address.size() && (d = hex_digit(address[pos])) >= 0; ++pos)
      value = (value << 4 | static_cast<unsigned>(d)) & 0xFFu;  // the low byte counts
    if (pos == start) break;
    bytes[5 - i] = static_cast<std::uint8_t>(value);
    if (pos >= address.size() || address[pos] != ':') break;
    ++pos;
  }
  return bytes;
}

int connect_bt_device(std::string_view address, int& err) {
  err = 0;
  SockAddrRc sa{};
  sa.rc_family = AF_BLUETOOTH;
  auto bytes = parse_bt_address(address);
  std::memcpy(sa.rc_bdaddr.b, bytes.data(), bytes.size());
  sa.rc_channel = kRfcommChannel;

  int fd = socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, kBtProtoRfcomm);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  // An interrupt must not break the connect; the caller's mask comes back afterwards.
  sigset_t hold, previous;
  sigemptyset(&hold);
  sigaddset(&hold, SIGINT);
  pthread_sigmask(SIG_BLOCK, &hold, &previous);
  errno = 0;
  int rc = connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  err = rc < 0 ? errno : 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (rc < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace serial
