// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/hex_dump.hpp"

#include "base/tovo_log.hpp"

namespace hex_dump {

void dump_raw_data(std::span<const uint8_t> bytes, std::FILE* out) {
  for (uint8_t b : bytes) {
    if (b == '$') {
      std::fflush(out);
      TovoLog::message("\n");
    }
    std::fprintf(out, "%02x ", b);
  }
  std::fprintf(out, "(%d) ", static_cast<int>(bytes.size()));
  std::fflush(out);
}

}  // namespace hex_dump
