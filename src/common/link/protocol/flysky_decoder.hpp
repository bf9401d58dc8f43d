// SPDX-License-Identifier: GPL-3.0-or-later
// FlyskyDecoder: turns FlySky AFHDS2A telemetry frames, as a multi-protocol module
// passes them on ("flysky-event"), into a FLYSKYTelem record.
//
// A frame is the RSSI byte and up to seven entries of four bytes: a marker (0xFF ends
// the list), the sensor id and a u16 LE value. The program keeps one process-wide
// decoder (`flysky::decode` and friends), which the FlySky handler reads after each
// successful decode and then resets. Main loop only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "link/protocol/flysky_telem.hpp"

class FlyskyDecoder {
 public:
  static constexpr size_t kEntries = 7;
  static constexpr size_t kFrameSize = 1 + 4 * kEntries;

  // Adds one frame's values to the record. True when some sensor has been decoded since
  // the last reset. A full frame (seven entries, no end marker) counts as decoded too,
  // so the handler resets the record and its position sums never run into the next
  // frame. A frame shorter than its entries ends where it ends.
  bool decode(std::span<const uint8_t> frame);
  const FLYSKYTelem& telem() const { return telem_; }
  void get_telem(FLYSKYTelem& out) const { out = telem_; }
  // Clears the record; on every hundredth call, counting from the first, the record is
  // printed to standard output first.
  void reset();
  // The printout of the record.
  std::string show_telem() const;

 private:
  FLYSKYTelem telem_{};
  unsigned resets_ = 0;
};

namespace flysky {
// The process-wide decoder.
FlyskyDecoder& decoder();
bool decode(std::span<const uint8_t> frame);
void get_telem(FLYSKYTelem& out);
void reset();
void show_telem();
}  // namespace flysky
