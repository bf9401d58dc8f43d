// SPDX-License-Identifier: GPL-3.0-or-later
// SerialPort: a tty opened raw at 115200 baud, 8 data bits, no parity, one stop bit.
#pragma once

#include <memory>
#include <string>

#include "ser_dev.hpp"

namespace logpull {

class SerialPort : public SerDev {
 public:
  // The open port, or null with the reason in `error`.
  static std::unique_ptr<SerialPort> open(const std::string& name, std::string& error);
  ~SerialPort() override;

  ssize_t read(uint8_t* buf, size_t len) override;
  ssize_t write(const uint8_t* buf, size_t len) override;
  void close() override;
  int fd() const override { return fd_; }

 private:
  explicit SerialPort(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace logpull
