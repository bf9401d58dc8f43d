// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/link_io.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

namespace link_io {
namespace {

// Holds SIGPIPE back on this thread for the length of a write and swallows one the write
// raised, so a pipe whose reader has gone fails with EPIPE instead of ending the program.
class SigpipeHold {
 public:
  SigpipeHold() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHold() {
    if (!was_pending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        timespec zero{0, 0};
        sigtimedwait(&pipe_, nullptr, &zero);
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool was_pending_ = false;
};

// Waits until `fd` takes more bytes. False on time-out or when it never will.
bool wait_writable(int fd, int timeout_ms) {
  pollfd p{fd, POLLOUT, 0};
  int rc;
  do {
    rc = poll(&p, 1, timeout_ms);
  } while (rc < 0 && errno == EINTR);
  return rc > 0 && (p.revents & POLLOUT);
}

}  // namespace

std::size_t write_all(int fd, std::span<const uint8_t> bytes, bool socket, int timeout_ms) {
  std::size_t done = 0;
  std::optional<SigpipeHold> hold;
  if (!socket) hold.emplace();
  while (done < bytes.size()) {
    const uint8_t* p = bytes.data() + done;
    std::size_t left = bytes.size() - done;
    ssize_t n = socket ? ::send(fd, p, left, MSG_NOSIGNAL) : ::write(fd, p, left);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd, timeout_ms))
      continue;
    break;
  }
  return done;
}

std::size_t send_datagram(int fd, std::span<const uint8_t> bytes, const sockaddr* to,
                          socklen_t tolen, int timeout_ms) {
  for (;;) {
    ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, to, tolen);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_writable(fd, timeout_ms)) continue;
    return 0;
  }
}

bool set_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool is_socket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace link_io
