// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the wire frames a flight controller, a radio receiver or a multi-protocol
// module sends: MSP v1 (with jumbo frames and MSP v2 carried inside v1), MSP v2, LTM,
// MAVLink v1 and v2, CRSF, FrSky SmartPort and MPM telemetry.
//
// Written from the protocol descriptions alone, with bit-by-bit checksums, so that a
// fault in the program's decoder cannot hide behind the same fault here. The tests of
// the decoder use it, and so does the fake flight controller. Standard library only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace frame_encoder {

using Bytes = std::vector<uint8_t>;

// ---- checksums ----

// CRC-8/DVB-S2: polynomial 0xD5, initial 0, not reflected, no final XOR. Check value of
// "123456789": 0xBC.
uint8_t crc8_dvb_s2(std::span<const uint8_t> bytes, uint8_t crc = 0);
// CRC-16/MCRF4XX (the MAVLink checksum): polynomial 0x1021 reflected, initial 0xFFFF, no
// final XOR. Check value of "123456789": 0x6F91.
uint16_t crc16_mcrf4xx(std::span<const uint8_t> bytes, uint16_t crc = 0xFFFF);
// The FrSky SmartPort checksum byte over frame type, sensor id and value: 0xFF minus
// their sum with every carry folded back in.
uint8_t sport_crc(std::span<const uint8_t> bytes);

// ---- MSP ----

// MSP v1: '$' 'M' direction, length, command, payload, XOR of length, command and
// payload. A payload of 255 bytes or more is sent as a jumbo frame: length 255, the
// command, the real length as u16 LE, the payload; the XOR then covers 255, the command
// and the two length bytes too.
Bytes msp_v1(uint8_t direction, uint8_t cmd, std::span<const uint8_t> payload);
// MSP v2: '$' 'X' direction, flags, command u16 LE, length u16 LE, payload, CRC-8/DVB-S2
// over flags to payload.
Bytes msp_v2(uint8_t direction, uint16_t cmd, std::span<const uint8_t> payload, uint8_t flags = 0);
// MSP v2 inside an MSP v1 frame: '$' 'M' direction, the v1 length (the v2 part's size),
// command 255, the v2 part (flags, command, length, payload, CRC-8) and the v1 XOR over
// the v1 length, 255 and the whole v2 part.
Bytes msp_v2_in_v1(uint8_t direction, uint16_t cmd, std::span<const uint8_t> payload,
                   uint8_t flags = 0);

// ---- LTM ----

// '$' 'T' letter, payload, XOR of the payload bytes.
Bytes ltm(uint8_t letter, std::span<const uint8_t> payload);

// ---- MAVLink ----

struct MavHeader {
  uint8_t seq = 0;
  uint8_t sysid = 1;
  uint8_t compid = 1;
};

// v1: 0xFE, length, sequence, system, component, message id (one byte), payload,
// CRC-16/MCRF4XX over length to payload and then the message's CRC_EXTRA byte.
Bytes mavlink_v1(const MavHeader& h, uint8_t msgid, std::span<const uint8_t> payload,
                 uint8_t crc_extra);
// v2: 0xFD, length, incompatibility flags, compatibility flags, sequence, system,
// component, message id (three bytes LE), payload, the checksum as for v1, then the
// 13-byte signature when given (incompatibility flag bit 0 is then set). With `trim`
// the payload's trailing zero bytes are cut as v2 senders do (at least one byte stays).
Bytes mavlink_v2(const MavHeader& h, uint32_t msgid, std::span<const uint8_t> payload,
                 uint8_t crc_extra, bool trim = true, uint8_t compat_flags = 0,
                 const std::optional<std::vector<uint8_t>>& signature = std::nullopt);

// ---- receiver telemetry ----

// CRSF: address (0xEA for the radio), length (type + payload + checksum), type, payload,
// CRC-8/DVB-S2 over type and payload.
Bytes crsf(uint8_t type, std::span<const uint8_t> payload, uint8_t address = 0xEA);
// One SmartPort data frame as a sensor answers a poll: 0x7E, physical id, frame type
// (0x10 data), sensor id u16 LE, value u32 LE, checksum; 0x7E and 0x7D after the start
// byte are sent as 0x7D and the byte XOR 0x20.
Bytes sport(uint8_t physical_id, uint16_t sensor_id, uint32_t value, uint8_t frame_type = 0x10);
// A receiver's poll of a physical id that nobody answers: 0x7E and the id.
Bytes sport_poll(uint8_t physical_id);
// The unstuffed SmartPort frame from the physical id on (9 bytes), as MPM carries it.
Bytes sport_payload(uint8_t physical_id, uint16_t sensor_id, uint32_t value,
                    uint8_t frame_type = 0x10);
// MPM telemetry: 'M' 'P', type, length, data.
Bytes mpm(uint8_t type, std::span<const uint8_t> data);
// A FlySky AFHDS2A telemetry frame (MPM type 6 data): RSSI, then entries {marker 0,
// sensor id, value u16 LE}; fewer than seven entries get an end marker and zero fill to
// 29 bytes.
struct FlyskyEntry {
  uint8_t id;
  uint16_t value;
};
Bytes flysky(uint8_t rssi, std::initializer_list<FlyskyEntry> entries);

// ---- helpers ----

Bytes concat(std::initializer_list<std::span<const uint8_t>> parts);
inline std::span<const uint8_t> view(const Bytes& b) { return b; }

}  // namespace frame_encoder
