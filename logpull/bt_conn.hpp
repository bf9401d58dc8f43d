// SPDX-License-Identifier: GPL-3.0-or-later
// BTConn: an RFCOMM stream socket connected to a Bluetooth device on channel 1.
#pragma once

#include <memory>
#include <string>

#include "ser_dev.hpp"

namespace logpull {

class BTConn : public SerDev {
 public:
  // The connected socket, or null with the reason in `error`.
  static std::unique_ptr<BTConn> connect(const std::string& address, std::string& error);
  ~BTConn() override;

  ssize_t read(uint8_t* buf, size_t len) override;
  ssize_t write(const uint8_t* buf, size_t len) override;
  void close() override;
  int fd() const override { return fd_; }

 private:
  BTConn() = default;
  int fd_ = -1;
};

}  // namespace logpull
