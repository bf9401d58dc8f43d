// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_encoder.hpp"

namespace frame_encoder {

namespace {

// Each builder puts its frame together front to back and takes the checksum from bytes already
// written, so a checksum can only be added after all it covers. What is covered differs: the two
// `$M` builders gather those bytes in a vector of their own, while MAVLink and CRSF slice the lead
// bytes off the output. Multi-byte fields go out low byte first, 0x1234 as 34 12. No state is kept
// between calls. A payload must fit the length field of its frame, since sizes are cast to that
// width.
void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void append(Bytes& out, std::span<const uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }

// An empty span gives back `x` unchanged, so an LTM frame without payload ends in 0.
uint8_t xor_of(std::span<const uint8_t> b, uint8_t x = 0) {
  for (uint8_t c : b) x ^= c;
  return x;
}

// The v2 part of an MSP frame: flags, command, length, payload, CRC-8.
Bytes msp_v2_body(uint16_t cmd, std::span<const uint8_t> payload, uint8_t flags) {
  Bytes body;
  body.push_back(flags);
  put16(body, cmd);
  put16(body, static_cast<uint32_t>(payload.size()));
  append(body, payload);
  // The CRC is worked out before push_back adds it, so it covers flags to payload and not itself.
  // An empty payload makes a body of 6 bytes: 5 of header and the CRC.
  body.push_back(crc8_dvb_s2(body));
  return body;
}

}  // namespace

uint8_t crc8_dvb_s2(std::span<const uint8_t> bytes, uint8_t crc) {
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; i++) {
      // The bit about to be shifted out decides whether the polynomial is applied. From 0x80 the
      // shift gives 0x100, the XOR 0x1D5, and the cast keeps 0xD5.
      if (crc & 0x80)
        crc = static_cast<uint8_t>((crc << 1) ^ 0xD5);
      else
        crc = static_cast<uint8_t>(crc << 1);
    }
  }
  return crc;
}

// Passing an earlier result as `crc` continues that checksum; the MAVLink builders add the
// CRC_EXTRA byte this way.
uint16_t crc16_mcrf4xx(std::span<const uint8_t> bytes, uint16_t crc) {
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; i++) {
      // The reflected form works from the low bit and shifts right, so the polynomial is 0x1021
      // with its bits reversed, 0x8408.
      if (crc & 1)
        crc = static_cast<uint16_t>((crc >> 1) ^ 0x8408);
      else
        crc = static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

uint8_t sport_crc(std::span<const uint8_t> bytes) {
  unsigned sum = 0;
  for (uint8_t b : bytes) {
    // Folding after each byte keeps the sum within 0xFF. For FF 02 the sum 0x101 becomes 0x01 + 1
    // = 2, and the result is 0xFD.
    sum += b;
    while (sum > 0xFF) sum = (sum & 0xFF) + (sum >> 8);
  }
  return static_cast<uint8_t>(0xFF - sum);
}

Bytes msp_v1(uint8_t direction, uint8_t cmd, std::span<const uint8_t> payload) {
  Bytes out = {'$', 'M', direction};
  Bytes checked;
  // A length byte of 255 is the jumbo mark, so 254 is the longest payload with a plain length and
  // exactly 255 bytes already needs the long form.
  if (payload.size() >= 255) {
    checked.push_back(255);
    checked.push_back(cmd);
    put16(checked, static_cast<uint32_t>(payload.size()));
  } else {
    checked.push_back(static_cast<uint8_t>(payload.size()));
    checked.push_back(cmd);
  }
  append(checked, payload);
  append(out, checked);
  out.push_back(xor_of(checked));
  return out;
}

Bytes msp_v2(uint8_t direction, uint16_t cmd, std::span<const uint8_t> payload, uint8_t flags) {
  Bytes out = {'$', 'X', direction};
  append(out, msp_v2_body(cmd, payload, flags));
  return out;
}

Bytes msp_v2_in_v1(uint8_t direction, uint16_t cmd, std::span<const uint8_t> payload,
                   uint8_t flags) {
  const Bytes body = msp_v2_body(cmd, payload, flags);
  Bytes checked;
  // Only the low byte of the size fits here. A payload of 300 makes a body of 306 bytes and a
  // length of 50; the full length stands inside the v2 part.
  checked.push_back(static_cast<uint8_t>(body.size() & 0xFF));
  checked.push_back(255);
  append(checked, body);
  Bytes out = {'$', 'M', direction};
  append(out, checked);
  out.push_back(xor_of(checked));
  return out;
}

Bytes ltm(uint8_t letter, std::span<const uint8_t> payload) {
  Bytes out = {'$', 'T', letter};
  append(out, payload);
  out.push_back(xor_of(payload));
  return out;
}

Bytes mavlink_v1(const MavHeader& h, uint8_t msgid, std::span<const uint8_t> payload,
                 uint8_t crc_extra) {
  Bytes out = {0xFE, static_cast<uint8_t>(payload.size()), h.seq, h.sysid, h.compid, msgid};
  append(out, payload);
  uint16_t crc = crc16_mcrf4xx(std::span<const uint8_t>(out).subspan(1));
  // CRC_EXTRA enters the checksum last but is never put into the frame, so the receiver must know
  // it for the message id.
  const uint8_t extra[] = {crc_extra};
  crc = crc16_mcrf4xx(extra, crc);
  put16(out, crc);
  return out;
}

Bytes mavlink_v2(const MavHeader& h, uint32_t msgid, std::span<const uint8_t> payload,
                 uint8_t crc_extra, bool trim, uint8_t compat_flags,
                 const std::optional<std::vector<uint8_t>>& signature) {
  size_t len = payload.size();
  // 05 00 00 is cut to 05 and 00 00 to a single 00; an empty payload never enters the loop. The
  // length byte and checksum below both use the cut length.
  if (trim)
    while (len > 1 && payload[len - 1] == 0) len--;
  const uint8_t incompat = signature ? 0x01 : 0x00;
  Bytes out = {0xFD, static_cast<uint8_t>(len), incompat, compat_flags, h.seq, h.sysid, h.compid};
  out.push_back(static_cast<uint8_t>(msgid & 0xFF));
  out.push_back(static_cast<uint8_t>((msgid >> 8) & 0xFF));
  out.push_back(static_cast<uint8_t>((msgid >> 16) & 0xFF));
  append(out, payload.first(len));
  uint16_t crc = crc16_mcrf4xx(std::span<const uint8_t>(out).subspan(1));
  const uint8_t extra[] = {crc_extra};
  crc = crc16_mcrf4xx(extra, crc);
  put16(out, crc);
  // The signature follows the checksum and is not covered by it, but the flag that announces it
  // is. It is added as given, so the caller supplies all 13 bytes.
  if (signature) append(out, *signature);
  return out;
}

Bytes crsf(uint8_t type, std::span<const uint8_t> payload, uint8_t address) {
  // The 2 counts the type and the checksum; address and length count neither in this number nor in
  // the CRC, hence subspan(2) below.
  Bytes out = {address, static_cast<uint8_t>(payload.size() + 2), type};
  append(out, payload);
  out.push_back(crc8_dvb_s2(std::span<const uint8_t>(out).subspan(2)));
  return out;
}

Bytes sport_payload(uint8_t physical_id, uint16_t sensor_id, uint32_t value, uint8_t frame_type) {
  Bytes body = {frame_type};
  put16(body, sensor_id);
  put32(body, value);
  // The physical id is joined on afterwards because the checksum starts at the frame type.
  body.push_back(sport_crc(body));
  Bytes out = {physical_id};
  append(out, body);
  return out;
}

Bytes sport(uint8_t physical_id, uint16_t sensor_id, uint32_t value, uint8_t frame_type) {
  Bytes out = {0x7E};
  for (uint8_t b : sport_payload(physical_id, sensor_id, value, frame_type)) {
    // Stuffing comes after the checksum is made, and the checksum byte is stuffed too. 0x7E goes
    // out as 7D 5E and 0x7D as 7D 5D; the start byte, written before the loop, stays bare.
    if (b == 0x7E || b == 0x7D) {
      out.push_back(0x7D);
      out.push_back(static_cast<uint8_t>(b ^ 0x20));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

Bytes sport_poll(uint8_t physical_id) { return {0x7E, physical_id}; }

Bytes mpm(uint8_t type, std::span<const uint8_t> data) {
  Bytes out = {'M', 'P', type, static_cast<uint8_t>(data.size())};
  append(out, data);
  return out;
}

Bytes flysky(uint8_t rssi, std::initializer_list<FlyskyEntry> entries) {
  Bytes out = {rssi};
  for (const auto& e : entries) {
    out.push_back(0);
    out.push_back(e.id);
    put16(out, e.value);
  }
  // Seven entries fill 1 + 7 * 4 = 29 bytes and leave no room for an end marker. Six end at 25,
  // then come 0xFF and three zeros. The resize also cuts whatever goes past 29.
  if (out.size() < 29) out.push_back(0xFF);
  out.resize(29, 0);
  return out;
}

Bytes concat(std::initializer_list<std::span<const uint8_t>> parts) {
  Bytes out;
  for (auto p : parts) append(out, p);
  return out;
}

}  // namespace frame_encoder
