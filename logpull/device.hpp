// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the device named on the command line: a Bluetooth address becomes an RFCOMM
// connection, anything else a serial port.
#pragma once

#include <memory>
#include <string>

#include "ser_dev.hpp"

namespace logpull::device {

// The open device, or null with the reason in `error`.
std::unique_ptr<SerDev> open(const std::string& name, std::string& error);

}  // namespace logpull::device
