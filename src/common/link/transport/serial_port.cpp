// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/serial_port.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/transport/serial_custom_rate.hpp"

namespace serial {
namespace {

speed_t standard_speed(int rate) {
  switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    default: return B0;
  }
}

// Closes without letting close() overwrite the errno that explains the failure.
int close_keeping_errno(int fd) {
  int saved = errno;
  close(fd);
  errno = saved;
  return -1;
}

// The GNU and the POSIX strerror_r differ in their result; either fills `buf`.
[[maybe_unused]] const char* error_result(int rc, const char* buf) { return rc == 0 ? buf : ""; }
[[maybe_unused]] const char* error_result(const char* text, const char*) { return text; }

}  // namespace

int open_serial(const std::string& device, int rate) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct termios tio {};
  if (tcgetattr(fd, &tio) < 0) return close_keeping_errno(fd);
  cfmakeraw(&tio);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &tio) < 0) return close_keeping_errno(fd);
  if (set_fd_speed(fd, rate) < 0) return close_keeping_errno(fd);
  return fd;
}

int set_fd_speed(int fd, int rate) {
  if (rate < 1) {
    errno = EINVAL;
    return -1;
  }
  speed_t speed = standard_speed(rate);
  if (speed == B0) return detail::set_custom_rate(fd, rate);

  struct termios tio {};
  if (tcgetattr(fd, &tio) < 0) return -1;
  if (cfsetispeed(&tio, speed) < 0) {
    int saved = errno;
    tcsetattr(fd, TCSANOW, &tio);
    errno = saved;
    return -1;
  }
  if (cfsetospeed(&tio, speed) < 0) return -1;
  // A refused setting is a failure, not just a speed that didn't stick.
  return tcsetattr(fd, TCSANOW, &tio) < 0 ? -1 : 0;
}

int set_timeout(int fd, int vtime, int vmin) {
  struct termios tio {};
  if (tcgetattr(fd, &tio) < 0) return -1;
  tio.c_cc[VTIME] = static_cast<cc_t>(vtime);
  tio.c_cc[VMIN] = static_cast<cc_t>(vmin);
  return tcsetattr(fd, TCSANOW, &tio) < 0 ? -1 : 0;
}

void flush_serial(int fd) { tcflush(fd, TCIOFLUSH); }

void close_serial(int fd) {
  tcflush(fd, TCIOFLUSH);
  struct termios tio {};
  tio.c_iflag = BRKINT | IGNPAR;
  tio.c_cflag = CS8 | CREAD;  // speed bits 0: the line is hung up
  tio.c_lflag = ISIG;
  tio.c_cc[VMIN] = 1;
  tcsetattr(fd, TCSANOW, &tio);
  close(fd);
}

std::string get_error_text(int errnum) {
  char buf[256];
  buf[0] = '\0';
  return error_result(strerror_r(errnum, buf, sizeof buf), buf);
}

int cf_pipe(int (&fds)[2]) { return pipe(fds); }

int cf_pipe_close(int fd) { return close(fd); }

}  // namespace serial
