// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the MQTT payload parser a sequence of messages (the input split at newlines), so
// that state carried between messages (number form, home, waypoints, sent flags) is
// explored too, and checks what it yields against the frame and table sizes.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/text.hpp"
#include "link/mqtt/mqtt_payload_parser.hpp"

namespace {

void ignore_log(const char*, GLogLevelFlags, const char*, void*) {}

void check(const std::vector<MqttOutput>& outs) {
  for (const auto& o : outs) {
    if (auto* f = std::get_if<MqttFrame>(&o)) {
      const std::size_t capacity = f->cmd == MSPCmds::Tq_FRAME ? 2 : 32;
      if (f->raw.size() != capacity || f->len > capacity || f->len == 0) std::abort();
    } else if (auto* m = std::get_if<MqttMission>(&o)) {
      if (m->items.size() != MqttPayloadParser::WP_TABLE_SIZE || m->count < 1 || m->count > 255 ||
          m->items[static_cast<std::size_t>(m->count - 1)].flag != 165)
        std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    // Valueless items warn by design; the warnings would drown the fuzzer's output.
    g_log_set_default_handler(ignore_log, nullptr);
    return true;
  }();
  (void)quiet;
  MqttPayloadParser parser;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const std::string_view line : text::split(input, '\n')) check(parser.parse(line));
  return 0;
}
