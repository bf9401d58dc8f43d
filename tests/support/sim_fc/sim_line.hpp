// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated flight controller's end of the line: a pty, or a TCP listener on the
// loopback address with at most one peer.
//
// The pty is reached through a symbolic link that stays in place across hang-ups: hanging
// up closes the pty (the peer sees the line drop) and opens a fresh one behind the same
// link, so a program that reconnects to the same device finds the controller again, as
// it would after a real controller's reboot. The simulator holds the pty's far side
// open itself, so the line works before the peer opens it and after the peer closes it.
// The TCP listener takes a new connection in place of the old one. Not thread-safe; the
// simulator's thread owns it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace testsupport::simfc {

class SimLine {
 public:
  // A pty behind the link `dir`/tty. Throws std::runtime_error when no pty can be had.
  static std::unique_ptr<SimLine> open_pty(const std::string& dir);
  // A listener on 127.0.0.1 (`port` 0: a free one). Throws std::runtime_error on failure.
  static std::unique_ptr<SimLine> open_tcp(uint16_t port);
  ~SimLine();
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;

  bool is_pty() const { return listen_fd_ < 0; }
  // The pty's link or "tcp://127.0.0.1:<port>".
  const std::string& device() const { return device_; }
  // The pty's own path (/dev/pts/N), which changes with every hang-up.
  const std::string& pty_path() const { return pty_path_; }

  int listen_fd() const { return listen_fd_; }
  // The descriptor to read and write: the pty, or the TCP peer (-1 while none).
  int peer_fd() const { return peer_fd_; }

  // Writes to the peer as write(2) does; a TCP peer that has gone gives an error
  // (EPIPE), never SIGPIPE.
  ssize_t write(const uint8_t* data, size_t n);

  // TCP: takes a waiting connection, dropping the one before; false when none waited.
  bool accept_peer();
  // TCP: the peer went away.
  void drop_peer();
  // Bytes written to a pty that its peer has not read yet (0 for TCP).
  size_t peer_unread() const;

  // Starts dropping the line once the bytes written so far are delivered: TCP sends its
  // end of stream and waits for the peer's; a pty waits until the peer read what it was
  // sent. `finish_hang_up` reports when the line is down (true), at the latest at
  // `deadline`.
  void begin_hang_up();
  bool finish_hang_up(std::chrono::steady_clock::time_point deadline);

 private:
  SimLine() = default;
  void open_new_pty();
  void close_pty();

  std::string dir_;
  std::string device_;
  std::string pty_path_;
  int listen_fd_ = -1;
  int peer_fd_ = -1;
  int slave_fd_ = -1;
  bool shut_ = false;
};

}  // namespace testsupport::simfc
