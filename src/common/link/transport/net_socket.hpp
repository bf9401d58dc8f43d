// SPDX-License-Identifier: GPL-3.0-or-later
// net_socket: the socket steps of the network links (resolve, connect, bind, compare
// peers) over plain descriptors, so the link can watch and write them like any other.
//
// Failures come back as -1 or std::nullopt with the errno value in `err`; the link
// decides what to log.
#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>
#include <vector>

namespace net_socket {

// One socket address, IPv4 or IPv6.
struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;

  int family() const { return storage.ss_family; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  bool empty() const { return length == 0; }
};

// "ipv4", "ipv6" or "unknown".
const char* family_name(int family);
// "127.0.0.1" or "::1" (no port).
std::string host_text(const Address& address);

// The addresses of `host` (a name or a numeric address), in the resolver's order, each
// with `port`. std::nullopt with the resolver's message in `message`.
std::optional<std::vector<Address>> resolve(const std::string& host, int port,
                                            std::string& message);

// A TCP stream connected to `address` within `timeout_ms`, left non-blocking.
int connect_tcp(const Address& address, int timeout_ms, int& err);
// A non-blocking, unbound UDP socket of the address's family.
int udp_socket(int family, int& err);
// A non-blocking UDP socket bound (address reuse allowed) to the any-address of `family`
// and `port` (0: a free one).
int bind_udp(int family, int port, int& err);
// The local port of a bound socket, or -1.
int local_port(int fd);

// `address` in the form a socket of `family` can send to: an IPv4 address becomes
// IPv4-mapped for an IPv6 socket.
Address for_socket_family(const Address& address, int family);
// The same host and port, with IPv4-mapped IPv6 addresses taken as IPv4.
bool same_peer(const Address& a, const Address& b);

}  // namespace net_socket
