// SPDX-License-Identifier: GPL-3.0-or-later
// fake_node: the replies that make the ground station look like a flight controller to an
// INAV radar node.
//
// A radar node asks whoever is on its line for the controller's identity, status, power,
// boxes and GPS fix before it takes part in the swarm; these are the fixed answers of a
// made-up controller that stands where the ground station is. The node takes "INAV" as a
// controller whose position it may share and "GCS" as one without a position yet. Pure
// functions; the caller sends the payloads as the controller.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/geo.hpp"
#include "link/protocol/msp_cmds.hpp"

namespace fake_node {

// Where the fake controller stands: the ground station's own position when it is known
// (then `gcs_known`), else the best stand-in the caller has.
struct Place {
  bool gcs_known = false;
  geo::Position pos;
};

// The payload of the reply to a node's request of `cmd`, or none for a request the fake
// controller does not answer.
std::optional<std::vector<uint8_t>> reply(MSPCmds cmd, const Place& place);

}  // namespace fake_node
