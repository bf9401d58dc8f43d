// SPDX-License-Identifier: GPL-3.0-or-later
// SerDev: the byte device the MSP layer talks through (a serial port or an RFCOMM
// socket). Errors come back as -1 with errno set, like the system calls underneath.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace logpull {

class SerDev {
 public:
  virtual ~SerDev() = default;
  virtual ssize_t read(uint8_t* buf, size_t len) = 0;
  virtual ssize_t write(const uint8_t* buf, size_t len) = 0;
  virtual void close() = 0;
  // The descriptor, for waiting on it together with a stop request; -1 once closed.
  virtual int fd() const = 0;
};

}  // namespace logpull
