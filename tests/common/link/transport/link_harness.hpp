// SPDX-License-Identifier: GPL-3.0-or-later
// What the link tests share: a decoder that keeps what it is fed, a clock the test sets,
// small loopback sockets and scoped environment changes.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/transport/frame_decoder.hpp"
#include "link/transport/link_clock.hpp"
#include "link/transport/mw_serial.hpp"

namespace linktest {

using Bytes = std::vector<uint8_t>;

Bytes bytes(std::string_view text);

// Takes the place of the link's decoder: keeps every chunk the link hands over, counts
// resets.
class KeepingDecoder : public FrameDecoder {
 public:
  explicit KeepingDecoder(MWSerial& link) : link_(link) {}
  void reset() override { ++resets; }
  void feed(std::span<const uint8_t> chunk) override {
    got.insert(got.end(), chunk.begin(), chunk.end());
    if (on_feed) on_feed(link_, chunk);
  }
  Bytes got;
  int resets = 0;
  std::function<void(MWSerial&, std::span<const uint8_t>)> on_feed;

 private:
  MWSerial& link_;
};

// Installs a KeepingDecoder on `link` and returns it (owned by the link).
KeepingDecoder& keep_bytes(MWSerial& link);

// A clock that stands still until the test moves it.
struct ManualClock {
  int64_t us = 1000000;
  Glib::DateTime when = Glib::DateTime::create_local(2024, 5, 1, 13, 45, 2);
  LinkClock clock() {
    return LinkClock{[this] { return us; }, [this] { return when; }};
  }
};

// Reads up to `n` bytes from `fd`, waiting at most `timeout_ms` for each chunk.
Bytes read_bytes(int fd, std::size_t n, int timeout_ms = 5000);

// A UDP socket bound to 127.0.0.1 on a free port.
struct UdpPeer {
  UdpPeer();
  ~UdpPeer();
  void send_to(int port, const Bytes& data) const;
  // One datagram, with the sender's port; empty on time-out.
  Bytes receive(int* from_port = nullptr, int timeout_ms = 5000) const;
  int fd = -1;
  int port = 0;
};

// A TCP listener on 127.0.0.1 and a free port.
struct TcpListener {
  TcpListener();
  ~TcpListener();
  // The next connection, or -1 after `timeout_ms`.
  int accept_one(int timeout_ms = 5000) const;
  void stop();
  int fd = -1;
  int port = 0;
};

// A UDP port nobody holds right now (on IPv4 and IPv6).
int free_udp_port();

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Makes `dir` the current folder for the life of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();

 private:
  std::string old_;
};

}  // namespace linktest
