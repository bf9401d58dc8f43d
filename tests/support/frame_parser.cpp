// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_parser.hpp"

#include "frame_encoder.hpp"
#include "le_bytes.hpp"
#include "mavlink_messages.hpp"

namespace frame_parser {

namespace {

// Bytes from feed() gather in one buffer, and try_frame() picks a handler by the first bytes at
// the read position. A handler answers with a whole frame, a wish for more bytes, or a skip, which
// moves the search on by one byte. It sets `used` only along with a whole frame. While a handler
// waits for more, everything behind that start waits too, until enough bytes arrive or reset() is
// called.
bool is_direction(uint8_t d) { return d == '<' || d == '>' || d == '!'; }

uint8_t xor_of(std::span<const uint8_t> b) {
  uint8_t x = 0;
  for (uint8_t c : b) x ^= c;
  return x;
}

}  // namespace

// 0 doubles as "unknown letter", which ltm() takes as no frame.
size_t ltm_length(uint8_t letter) {
  switch (letter) {
    case 'A': return 6;
    case 'G': return 14;
    case 'N': return 6;
    case 'O': return 14;
    case 'S': return 7;
    case 'X': return 6;
    case 'a': return 2;
    case 'q': return 2;
    case 'r': return 8;
    case 'x': return 1;
    default: return 0;
  }
}

std::vector<Frame> Parser::feed(std::span<const uint8_t> bytes) {
  buf_.insert(buf_.end(), bytes.begin(), bytes.end());
  std::vector<Frame> frames;
  while (start_ < buf_.size()) {
    // This view points into buf_, so the buffer must not change inside the loop; used bytes are
    // removed only after it.
    std::span<const uint8_t> b(buf_.data() + start_, buf_.size() - start_);
    size_t used = 0;
    // A fresh Frame for each try, since a handler may set direction or jumbo before it gives up.
    Frame f;
    Step s = try_frame(b, used, f);
    if (s == Step::need_more) break;
    if (s == Step::skip) {
      // Only one byte is passed over, so a good frame that begins inside a broken one is still
      // found.
      ++start_;
      ++unparsed_;
      continue;
    }
    f.raw.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(used));
    start_ += used;
    frames.push_back(std::move(f));
  }
  if (start_ == buf_.size()) {
    buf_.clear();
    start_ = 0;
  } else if (start_ > 4096) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  return frames;
}

void Parser::reset() {
  // The bytes still held count as unparsed before they go: with 10 in the buffer and 4 used, 6 are
  // added.
  unparsed_ += buf_.size() - start_;
  buf_.clear();
  start_ = 0;
}

Parser::Step Parser::bad() {
  ++bad_;
  return Step::skip;
}

Parser::Step Parser::try_frame(std::span<const uint8_t> b, size_t& used, Frame& out) {
  // b[0] can be read because feed() calls this only with at least one byte left.
  if (b[0] == 0xFE || b[0] == 0xFD) return mavlink(b, used, out);
  if (b[0] != '$') return Step::skip;
  if (b.size() < 2) return Step::need_more;
  switch (b[1]) {
    case 'M': return msp_v1(b, used, out);
    case 'X': return msp_v2(b, used, out);
    case 'T': return ltm(b, used, out);
    default: return Step::skip;
  }
}

// '$' 'M' direction length command payload XOR; length 255 announces a jumbo frame
// (u16 length after the command), command 255 an MSP v2 frame inside.
Parser::Step Parser::msp_v1(std::span<const uint8_t> b, size_t& used, Frame& out) {
  if (b.size() < 3) return Step::need_more;
  // A wrong direction is turned down at the third byte, without waiting for a length that would
  // mean nothing.
  if (!is_direction(b[2])) return Step::skip;
  if (b.size() < 5) return Step::need_more;
  const uint8_t len = b[3], cmd = b[4];
  out.direction = b[2];
  // This must come before the jumbo test: a v2 payload of 249 bytes gives an outer length of 6 +
  // 249 = 255 and is no jumbo frame.
  if (cmd == 255) {
    // flags, function u16, length u16, payload, CRC-8, then the outer XOR.
    if (b.size() < 10) return Step::need_more;
    const size_t n = le::u16(b, 8);
    // Five bytes of v1 header, five of v2 header, the payload, the CRC and the XOR: 15 bytes for n
    // = 3.
    const size_t whole = 5 + 5 + n + 1 + 1;
    if (b.size() < whole) return Step::need_more;
    // The outer length holds just the low byte of the v2 part's size, so n = 300 must show 306 &
    // 0xFF = 50.
    if (len != ((6 + n) & 0xFF)) return bad();
    if (frame_encoder::crc8_dvb_s2(b.subspan(5, 5 + n)) != b[10 + n]) return bad();
    // The XOR runs from the outer length on; the 4 left out are the three lead bytes and the XOR
    // byte itself.
    if (xor_of(b.subspan(3, whole - 4)) != b[whole - 1]) return bad();
    out.proto = Proto::msp_v2_in_v1;
    out.flags = b[5];
    out.cmd = le::u16(b, 6);
    out.payload.assign(b.begin() + 10, b.begin() + 10 + static_cast<std::ptrdiff_t>(n));
    used = whole;
    return Step::frame;
  }
  size_t n = len, head = 5;
  if (len == 255) {
    if (b.size() < 7) return Step::need_more;
    n = le::u16(b, 5);
    head = 7;
    out.jumbo = true;
  }
  const size_t whole = head + n + 1;
  if (b.size() < whole) return Step::need_more;
  // Starting at index 3 takes in the two extra length bytes of a jumbo frame as well.
  if (xor_of(b.subspan(3, whole - 4)) != b[whole - 1]) return bad();
  out.proto = Proto::msp_v1;
  out.cmd = cmd;
  out.payload.assign(b.begin() + static_cast<std::ptrdiff_t>(head),
                     b.begin() + static_cast<std::ptrdiff_t>(head + n));
  used = whole;
  return Step::frame;
}

// '$' 'X' direction flags function(u16) length(u16) payload CRC-8.
Parser::Step Parser::msp_v2(std::span<const uint8_t> b, size_t& used, Frame& out) {
  if (b.size() < 3) return Step::need_more;
  if (!is_direction(b[2])) return Step::skip;
  if (b.size() < 8) return Step::need_more;
  const size_t n = le::u16(b, 6);
  // With no payload the frame is 9 bytes long; the CRC starts at the flags, after the three lead
  // bytes.
  const size_t whole = 8 + n + 1;
  if (b.size() < whole) return Step::need_more;
  if (frame_encoder::crc8_dvb_s2(b.subspan(3, 5 + n)) != b[whole - 1]) return bad();
  out.proto = Proto::msp_v2;
  out.direction = b[2];
  out.flags = b[3];
  out.cmd = le::u16(b, 4);
  out.payload.assign(b.begin() + 8, b.begin() + 8 + static_cast<std::ptrdiff_t>(n));
  used = whole;
  return Step::frame;
}

// '$' 'T' letter payload XOR-of-payload; the letter fixes the length.
Parser::Step Parser::ltm(std::span<const uint8_t> b, size_t& used, Frame& out) {
  if (b.size() < 3) return Step::need_more;
  const size_t n = ltm_length(b[2]);
  if (n == 0) return Step::skip;
  const size_t whole = 3 + n + 1;
  if (b.size() < whole) return Step::need_more;
  if (xor_of(b.subspan(3, n)) != b[whole - 1]) return bad();
  out.proto = Proto::ltm;
  out.cmd = b[2];
  out.payload.assign(b.begin() + 3, b.begin() + 3 + static_cast<std::ptrdiff_t>(n));
  used = whole;
  return Step::frame;
}

// v1: 0xFE len seq sys comp id payload crc16; v2: 0xFD len incompat compat seq sys comp
// id(3) payload crc16 [signature 13]. The checksum runs from the length byte to the end
// of the payload, then over the message's CRC_EXTRA byte.
Parser::Step Parser::mavlink(std::span<const uint8_t> b, size_t& used, Frame& out) {
  const bool v2 = b[0] == 0xFD;
  const size_t head = v2 ? 10 : 6;
  if (b.size() < head) return Step::need_more;
  const size_t n = b[1];
  const uint8_t incompat = v2 ? b[2] : 0;
  // Other flag bits may change the layout, so the length can't be relied on. The start is skipped
  // and not counted as bad.
  if (incompat & ~0x01) return Step::skip;
  // A signed v2 frame with 9 payload bytes is 10 + 9 + 2 + 13 = 34 bytes long. The signature is
  // not checked and is kept only in `raw`.
  const size_t whole = head + n + 2 + ((incompat & 0x01) ? 13 : 0);
  if (b.size() < whole) return Step::need_more;
  const uint32_t id = v2 ? static_cast<uint32_t>(le::get(b, 7, 3)) : b[5];
  const uint16_t got = le::u16(b, head + n);
  // Runs over length byte to payload once; `with` then continues it by one byte, so trying many
  // CRC_EXTRA values stays cheap.
  const uint16_t crc = frame_encoder::crc16_mcrf4xx(b.subspan(1, head - 1 + n));
  auto with = [&](uint8_t extra) {
    const uint8_t e[] = {extra};
    return frame_encoder::crc16_mcrf4xx(e, crc) == got;
  };
  if (auto extra = mavlink_messages::crc_extra(id)) {
    if (!with(*extra)) return bad();
  } else {
    bool found = false;
    // The 256 possible bytes give 256 different checksums out of 65536, so random bytes still pass
    // about once in 256 tries. `crc_extra_known` tells such a frame apart.
    for (int e = 0; e < 256 && !found; ++e) found = with(static_cast<uint8_t>(e));
    if (!found) return bad();
    out.crc_extra_known = false;
  }
  out.proto = v2 ? Proto::mavlink_v2 : Proto::mavlink_v1;
  out.flags = incompat;
  out.seq = v2 ? b[4] : b[2];
  out.sysid = v2 ? b[5] : b[3];
  out.compid = v2 ? b[6] : b[4];
  out.cmd = id;
  out.payload.assign(b.begin() + static_cast<std::ptrdiff_t>(head),
                     b.begin() + static_cast<std::ptrdiff_t>(head + n));
  used = whole;
  return Step::frame;
}

}  // namespace frame_parser
