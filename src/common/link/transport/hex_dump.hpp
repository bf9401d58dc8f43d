// SPDX-License-Identifier: GPL-3.0-or-later
// hex_dump: the received-byte trace of a link (switched on by TOVO_PRINT_RAW).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace hex_dump {

// Writes each byte as "%02x " to `out` and "(%d) " with the count after the chunk. Before
// every '$' an empty line goes to the program log, so frames start on lines of their own
// where the log is echoed to the same terminal.
void dump_raw_data(std::span<const uint8_t> bytes, std::FILE* out = stderr);

}  // namespace hex_dump
