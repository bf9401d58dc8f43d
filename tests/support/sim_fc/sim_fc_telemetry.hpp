// SPDX-License-Identifier: GPL-3.0-or-later
// The telemetry a flight controller sends unasked, built from the simulator's State:
// LTM frames (A attitude, G GPS, S status, O origin, N navigation, X GPS quality and
// hardware) and MAVLink messages (HEARTBEAT, SYS_STATUS, GPS_RAW_INT, ATTITUDE,
// GLOBAL_POSITION_INT, RC_CHANNELS_RAW, GPS_GLOBAL_ORIGIN, VFR_HUD, BATTERY_STATUS,
// RADIO, SCALED_PRESSURE, ADSB_VEHICLE). Payloads only; the streams frame them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim_fc_profile.hpp"

namespace testsupport::simfc {

// The payload of LTM frame `letter` (one of "AGSONX"); none for another letter.
// `x_counter` is the X frame's running counter.
std::optional<Bytes> ltm_payload(const Profile& p, char letter, uint8_t x_counter = 0);

// The payload of MAVLink message `msgid` from the state; none for a message the
// simulator does not build. `boot_ms` fills the messages' time fields.
std::optional<Bytes> mavlink_payload(const Profile& p, uint32_t msgid, uint32_t boot_ms = 0);

// The ADSB_VEHICLE payloads of the state's traffic, one per target.
std::vector<Bytes> adsb_payloads(const State& s);

// The MSP RADIO payload (9 bytes) of the state's radio.
Bytes msp_radio_payload(const State& s);

// The messages a MAVLink stream sends when none are named.
std::vector<uint32_t> default_mavlink_messages();

}  // namespace testsupport::simfc
