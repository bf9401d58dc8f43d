// SPDX-License-Identifier: GPL-3.0-or-later
#include "device.hpp"

#include "bt_conn.hpp"
#include "btaddr.hpp"
#include "serial_port.hpp"

namespace logpull::device {

// Picks the transport from the shape of the name alone and hands the chosen class's result back
// unchanged.
std::unique_ptr<SerDev> open(const std::string& name, std::string& error) {
  if (btaddr::looks_like_address(name)) return BTConn::connect(name, error);
  return SerialPort::open(name, error);
}

}  // namespace logpull::device
