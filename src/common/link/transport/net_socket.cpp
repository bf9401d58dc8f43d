// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/net_socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/gobj.hpp"

namespace net_socket {
namespace {

int fail(int fd, int& err) {
  err = errno;
  if (fd >= 0) ::close(fd);
  return -1;
}

bool set_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// IPv4-mapped IPv6 addresses as the IPv4 address they carry.
Address normalised(const Address& a) {
  if (a.family() != AF_INET6) return a;
  auto* in6 = reinterpret_cast<const sockaddr_in6*>(&a.storage);
  if (!IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return a;
  Address out;
  auto* in4 = reinterpret_cast<sockaddr_in*>(&out.storage);
  in4->sin_family = AF_INET;
  in4->sin_port = in6->sin6_port;
  std::memcpy(&in4->sin_addr, &in6->sin6_addr.s6_addr[12], 4);
  out.length = sizeof(sockaddr_in);
  return out;
}

}  // namespace

const char* family_name(int family) {
  switch (family) {
    case AF_INET: return "ipv4";
    case AF_INET6: return "ipv6";
    default: return "unknown";
  }
}

std::string host_text(const Address& address) {
  char buf[INET6_ADDRSTRLEN] = "";
  if (address.family() == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address.storage)->sin_addr, buf,
              sizeof buf);
  } else if (address.family() == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address.storage)->sin6_addr, buf,
              sizeof buf);
  }
  return buf;
}

std::optional<std::vector<Address>> resolve(const std::string& host, int port,
                                            std::string& message) {
  gobj::Ref<GResolver> resolver{g_resolver_get_default()};
  gobj::Error error;
  GList* list = g_resolver_lookup_by_name(resolver.get(), host.c_str(), nullptr, error.out());
  if (!list) {
    message = error.message("no address");
    return std::nullopt;
  }
  std::vector<Address> out;
  for (GList* l = list; l; l = l->next) {
    gobj::Ref<GSocketAddress> sa{
        g_inet_socket_address_new(G_INET_ADDRESS(l->data), static_cast<guint16>(port))};
    Address a;
    gssize len = g_socket_address_get_native_size(sa.get());
    if (len <= 0 || static_cast<std::size_t>(len) > sizeof a.storage) continue;
    if (!g_socket_address_to_native(sa.get(), &a.storage, sizeof a.storage, nullptr)) continue;
    a.length = static_cast<socklen_t>(len);
    out.push_back(a);
  }
  g_resolver_free_addresses(list);
  return out;
}

int connect_tcp(const Address& address, int timeout_ms, int& err) {
  int fd = socket(address.family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return fail(fd, err);
  // Connecting without blocking, then waiting a bounded time, keeps an unreachable host
  // from freezing the caller's main loop.
  if (!set_nonblocking(fd)) return fail(fd, err);
  if (::connect(fd, address.get(), address.length) < 0) {
    if (errno != EINPROGRESS) return fail(fd, err);
    pollfd p{fd, POLLOUT, 0};
    int rc;
    do {
      rc = poll(&p, 1, timeout_ms);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) errno = ETIMEDOUT;
    if (rc <= 0) return fail(fd, err);
    int soerr = 0;
    socklen_t len = sizeof soerr;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) < 0) return fail(fd, err);
    if (soerr != 0) {
      errno = soerr;
      return fail(fd, err);
    }
  }
  err = 0;
  return fd;
}

int udp_socket(int family, int& err) {
  int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
  if (fd < 0) return fail(fd, err);
  err = 0;
  return fd;
}

int bind_udp(int family, int port, int& err) {
  int fd = udp_socket(family, err);
  if (fd < 0) return -1;
  int one = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0) return fail(fd, err);
  Address a;
  if (family == AF_INET6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = in6addr_any;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    a.length = sizeof(sockaddr_in6);
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&a.storage);
    in4->sin_family = AF_INET;
    in4->sin_addr.s_addr = htonl(INADDR_ANY);
    in4->sin_port = htons(static_cast<uint16_t>(port));
    a.length = sizeof(sockaddr_in);
  }
  if (::bind(fd, a.get(), a.length) < 0) return fail(fd, err);
  err = 0;
  return fd;
}

int local_port(int fd) {
  Address a;
  a.length = sizeof a.storage;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a.storage), &a.length) < 0) return -1;
  if (a.family() == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&a.storage)->sin_port);
  if (a.family() == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a.storage)->sin6_port);
  return -1;
}

Address for_socket_family(const Address& address, int family) {
  if (family != AF_INET6 || address.family() != AF_INET) return address;
  auto* in4 = reinterpret_cast<const sockaddr_in*>(&address.storage);
  Address out;
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
  in6->sin6_family = AF_INET6;
  in6->sin6_port = in4->sin_port;
  in6->sin6_addr.s6_addr[10] = 0xFF;
  in6->sin6_addr.s6_addr[11] = 0xFF;
  std::memcpy(&in6->sin6_addr.s6_addr[12], &in4->sin_addr, 4);
  out.length = sizeof(sockaddr_in6);
  return out;
}

bool same_peer(const Address& a, const Address& b) {
  Address x = normalised(a), y = normalised(b);
  if (x.family() != y.family()) return false;
  if (x.family() == AF_INET) {
    auto* p = reinterpret_cast<const sockaddr_in*>(&x.storage);
    auto* q = reinterpret_cast<const sockaddr_in*>(&y.storage);
    return p->sin_port == q->sin_port && p->sin_addr.s_addr == q->sin_addr.s_addr;
  }
  if (x.family() == AF_INET6) {
    auto* p = reinterpret_cast<const sockaddr_in6*>(&x.storage);
    auto* q = reinterpret_cast<const sockaddr_in6*>(&y.storage);
    return p->sin6_port == q->sin6_port &&
           std::memcmp(&p->sin6_addr, &q->sin6_addr, sizeof p->sin6_addr) == 0;
  }
  return false;
}

}  // namespace net_socket
