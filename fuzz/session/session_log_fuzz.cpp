// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a session log: every line goes through the record reader and, when
// it parses, through the replay's pacing and framing, as the relog thread would take it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "base/text.hpp"
#include "core/session/replay_framer.hpp"
#include "core/session/session_log_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks real-time pacing or the fixed step, as the replay's delay does.
  const bool delay = size > 0 && (data[0] & 1);
  ReplayFramer framer([](MSPCmds, std::span<const uint8_t> payload) {
    // Every frame fits the link's payload buffer.
    if (payload.size() > 1024) std::abort();
  });
  for (const std::string_view line : text::lines(input)) {
    std::string error;
    auto rec = SessionLogRecord::parse(line, error);
    if (!rec) break;  // the replay ends at a bad line
    const int64_t wait = framer.pace(*rec, delay);
    if (wait < 0) std::abort();
    framer.replay(*rec);
    rec->get_string("mission");
  }
  framer.end_sequence();
  return 0;
}
