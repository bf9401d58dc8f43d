// SPDX-License-Identifier: GPL-3.0-or-later
// RadarTraffic: the traffic of INAV radar nodes and other radar sources.
//
// For now only the entry the dispatcher diverts a radar node's requests to; it takes them
// and does nothing until the radar traffic lands.
#pragma once

#include <cstdint>
#include <span>

#include "link/protocol/msp_cmds.hpp"

class MWSerial;

class RadarTraffic {
 public:
  // A request of an INAV radar node (direction '<') or its error reply, as the link
  // received it; `payload` is exactly the message's bytes.
  void handle_radar(MWSerial& /*link*/, MSPCmds /*cmd*/, std::span<const uint8_t> /*payload*/,
                    uint8_t /*dir*/, bool /*error*/) {}
  // Ages every radar entry; the supervision tick calls it every 10 s (filled by the radar
  // traffic).
  void age() {}
  // Closes each radar link that is open (the program is quitting); filled by radar traffic.
  void close_links() {}
};
