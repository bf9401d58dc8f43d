// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the line for the simulator's own tests: opens the device string
// (a pty path or tcp://127.0.0.1:<port>), writes frames and collects the frames that come
// back, waiting on poll() with a deadline.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "frame_parser.hpp"

namespace simfctest {

using Bytes = std::vector<uint8_t>;
using Frame = frame_parser::Frame;
using namespace std::chrono_literals;

class Peer {
 public:
  explicit Peer(const std::string& device) { open(device); }
  ~Peer() { close(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool open(const std::string& device) {
    close();
    parser_ = {};
    hung_up_ = false;
    const std::string tcp = "tcp://127.0.0.1:";
    if (device.rfind(tcp, 0) == 0) {
      fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(std::stoi(device.substr(tcp.size()))));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) close();
    } else {
      fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd_ >= 0) {
        termios tio;
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd_, TCSANOW, &tio);
      }
    }
    return fd_ >= 0;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool is_open() const { return fd_ >= 0; }

  bool send(const Bytes& b) {
    size_t done = 0;
    while (done < b.size()) {
      ssize_t n = ::write(fd_, b.data() + done, b.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Reads until `done(frames so far)` holds, the line drops or the deadline passes; the
  // frames read are kept for the next call when `done` held.
  std::vector<Frame> read_until(const std::function<bool(const std::vector<Frame>&)>& done,
                                std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done(frames_) && !hung_up_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      uint8_t buf[4096];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        hung_up_ = true;
        break;
      }
      for (auto& f : parser_.feed(std::span<const uint8_t>(buf, static_cast<size_t>(n))))
        frames_.push_back(std::move(f));
    }
    return std::exchange(frames_, {});
  }
  // The next `n` frames (fewer on a time-out or a hang-up).
  std::vector<Frame> read_frames(size_t n, std::chrono::milliseconds timeout = 5s) {
    auto got = read_until([&](const std::vector<Frame>& f) { return f.size() >= n; }, timeout);
    if (got.size() > n) {
      frames_.assign(got.begin() + static_cast<std::ptrdiff_t>(n), got.end());
      got.resize(n);
    }
    return got;
  }
  // Waits for the line to drop: reads (and keeps) frames until it does.
  bool wait_hang_up(std::chrono::milliseconds timeout = 5s) {
    auto got = read_until([](const std::vector<Frame>&) { return false; }, timeout);
    frames_ = std::move(got);
    return hung_up_;
  }
  // Frames received while waiting for a hang-up.
  std::vector<Frame> take() { return std::exchange(frames_, {}); }
  size_t unparsed() const { return parser_.unparsed_bytes(); }

 private:
  int fd_ = -1;
  bool hung_up_ = false;
  frame_parser::Parser parser_;
  std::vector<Frame> frames_;
};

}  // namespace simfctest
