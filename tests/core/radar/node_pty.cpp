// SPDX-License-Identifier: GPL-3.0-or-later
#include "node_pty.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "main_loop.hpp"

// Opens a pseudo-terminal pair, puts it in raw mode and moves frame bytes over its non-blocking
// master side. Sending writes straight to the master, while reading happens inside wait_frames:
// each check of its condition drains the master through the parser into the frame list and
// compares the list's size with the wanted total.
NodePty::NodePty() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pty");
  }
  const char* name = ptsname(master_);
  if (!name) throw std::runtime_error("no pty name");
  path_ = name;
  slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + path_);
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
}

NodePty::~NodePty() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

void NodePty::send(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    // A full buffer shows as EAGAIN on the non-blocking master, so the same remainder is tried
    // again; a short write just moves done forward.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) throw std::runtime_error("pty write failed");
    done += static_cast<size_t>(n);
  }
}

void NodePty::read_available() {
  uint8_t buf[512];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return;
    for (auto& f : parser_.feed(std::span<const uint8_t>(buf, static_cast<size_t>(n)))) {
      frames_.push_back(std::move(f));
    }
  }
}

bool NodePty::wait_frames(size_t n, int timeout_ms) {
  return testsupport::pump_until(
      [&] {
        read_available();
        return frames_.size() >= n;
      },
      timeout_ms);
}
