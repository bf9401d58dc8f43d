// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary lines as an ADS-B receiver's SBS-1 messages and as gpsd reports. The input is
// cut into lines as the feeds cut them; one gpsd reader sees them all, so the state kept
// between reports (the last accepted second) is exercised too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/feeds/gpsd_reader.hpp"
#include "core/feeds/sbs_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto gpsd = GpsdReader::create();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line =
        text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    (void)SbsReader::parse_sbs_message(line);
    (void)gpsd->gpsd_parse(line);
  }
  return 0;
}
