// SPDX-License-Identifier: GPL-3.0-or-later
// What the MAVLink receiver, sender and message handlers share: the CRC_EXTRA byte of
// each message and the maps from MAVLink vehicle types and flight modes to the
// program's MultiWii model types and LTM flight modes.
#pragma once

#include <cstdint>
#include <span>

#include "link/protocol/msp_enums.hpp"

struct MavCRCEntry {
  uint32_t msgid;
  uint8_t crc_extra;
};

namespace mav {

// The CRC_EXTRA table, ascending by message id. HEARTBEAT (0) is not in it.
std::span<const MavCRCEntry> crc_table();

// The CRC_EXTRA byte of a message: 50 for HEARTBEAT (0), the table's value for a listed
// id, 0 for any other. A v1 receiver drops a message whose byte is 0.
uint8_t crc_lookup(uint32_t msgid);

// MAVLink vehicle type (HEARTBEAT type) to MultiWii model type (numbering of
// msp::get_mrtype); types outside 1..15 give QUADX (3).
uint8_t mav2mw(uint32_t type);

// Custom flight mode to LTM flight mode, current numbering; a mode past the table gives
// acro.
MSPLTM mav2inav(uint32_t mode, bool fixed_wing);
// The same for the older numbering of earlier firmware.
MSPLTM xmav2inav(uint32_t mode, bool fixed_wing);

}  // namespace mav
