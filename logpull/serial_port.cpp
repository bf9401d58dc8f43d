// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_port.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace logpull {

// Opens a tty, switches it to raw mode and wraps its descriptor in an object that owns it. Until
// that object exists, each failure path closes the descriptor itself. Reads and writes are
// repeated when a signal interrupts them, so callers see only real results.
std::unique_ptr<SerialPort> SerialPort::open(const std::string& name, std::string& error) {
  // O_NOCTTY: a hang-up of the port must not become a SIGHUP for the tool.
  int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "open " + name + ": " + std::strerror(errno);
    return nullptr;
  }
  struct termios tio;
  if (tcgetattr(fd, &tio) != 0) {
    // The text is built before the close, which could change errno.
    error = "open " + name + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem control lines, and CREAD enables the receiver.
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  // With no timer set, a read waits for at least one byte and then returns what is there.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, B115200);
  cfsetospeed(&tio, B115200);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    error = "open " + name + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<SerialPort>(new SerialPort(fd));
}

SerialPort::~SerialPort() { close(); }

ssize_t SerialPort::read(uint8_t* buf, size_t len) {
  ssize_t n;
  do {
    n = ::read(fd_, buf, len);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t SerialPort::write(const uint8_t* buf, size_t len) {
  ssize_t n;
  do {
    n = ::write(fd_, buf, len);
  } while (n < 0 && errno == EINTR);
  return n;
}

void SerialPort::close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second close, such as the destructor's, do nothing, and lets fd() report the port as
  // closed.
  fd_ = -1;
}

}  // namespace logpull
