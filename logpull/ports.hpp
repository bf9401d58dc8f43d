// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the flight controller's USB serial port in the sysfs device tree.
#pragma once

#include <optional>
#include <string>

namespace logpull::ports {

// USB identity of the flight controller's virtual serial port.
inline constexpr const char* kVendorId = "0483";
inline constexpr const char* kProductId = "5740";

// "/dev/<name>" of the first tty (in name order, numbers compared as numbers) under
// `sysfs_root`/class/tty that sits on a USB device with the ids above; an empty text
// when there is none; nullopt with `error` set when the tree cannot be listed.
std::optional<std::string> enumerate_ports(const std::string& sysfs_root, std::string& error);

}  // namespace logpull::ports
