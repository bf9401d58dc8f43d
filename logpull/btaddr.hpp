// SPDX-License-Identifier: GPL-3.0-or-later
// Bluetooth address texts ("01:23:45:67:89:AB") and the kernel's six-byte form,
// which stores the last field first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace logpull::btaddr {

using Address = std::array<uint8_t, 6>;

// A device name of exactly 17 characters with ':' third is taken for an address.
bool looks_like_address(const std::string& name);

// Fields are hexadecimal; one that is not a number gives 0, one beyond 8 bits 255.
// nullopt unless there are exactly six fields.
std::optional<Address> str2ba(const std::string& text);

}  // namespace logpull::btaddr
