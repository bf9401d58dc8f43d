// SPDX-License-Identifier: GPL-3.0-or-later
// Finds whole frames in a byte stream for the fake flight controllers and the tests that
// talk to them: MSP v1 (with jumbo frames and MSP v2 carried inside v1), MSP v2, LTM and
// MAVLink v1 and v2, in any mix and in any chunking.
//
// Written from the protocol descriptions, like frame_encoder, and never from the
// program's decoder: it is what the other end of the program's link understands.
// Every byte that is not part of a good frame (noise, broken frames) is counted as
// unparsed; a frame whose checksum fails is counted once as bad, and the search for the
// next frame resumes at the byte after its start. MAVLink checksums use the CRC_EXTRA
// table of mavlink_messages; a message outside it is accepted when some CRC_EXTRA byte
// makes its checksum agree (the frame says so in `crc_extra_known`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace frame_parser {

using Bytes = std::vector<uint8_t>;

enum class Proto { msp_v1, msp_v2, msp_v2_in_v1, ltm, mavlink_v1, mavlink_v2 };

struct Frame {
  Proto proto = Proto::msp_v1;
  uint8_t direction = 0;  // MSP: '<' request, '>' reply, '!' error reply; 0 otherwise
  uint32_t cmd = 0;       // MSP command or v2 function, LTM letter, MAVLink message id
  Bytes payload;          // as received (a MAVLink v2 payload keeps its cut length)
  uint8_t flags = 0;      // MSP v2 flags; MAVLink v2 incompatibility flags
  bool jumbo = false;     // MSP v1 jumbo frame
  uint8_t seq = 0, sysid = 0, compid = 0;  // MAVLink header
  bool crc_extra_known = true;             // MAVLink: the id's CRC_EXTRA is in the table
  Bytes raw;                               // the whole frame as received

  bool is_msp() const {
    return proto == Proto::msp_v1 || proto == Proto::msp_v2 || proto == Proto::msp_v2_in_v1;
  }
  bool is_mavlink() const { return proto == Proto::mavlink_v1 || proto == Proto::mavlink_v2; }
  bool is_request() const { return is_msp() && direction == '<'; }
};

// The payload length of each LTM frame letter; 0 for a letter LTM does not have.
size_t ltm_length(uint8_t letter);

class Parser {
 public:
  // Takes the next bytes of the stream; returns the frames completed by them, in order.
  std::vector<Frame> feed(std::span<const uint8_t> bytes);
  // Bytes skipped so far: noise, and the bytes of frames that failed their checksum.
  size_t unparsed_bytes() const { return unparsed_; }
  // Frames whose header and length were whole but whose checksum failed.
  size_t bad_frames() const { return bad_; }
  // Bytes held while a frame is incomplete.
  size_t pending_bytes() const { return buf_.size() - start_; }
  // Forgets a partial frame (a new connection); the counts stay.
  void reset();

 private:
  enum class Step { frame, need_more, skip };
  Step try_frame(std::span<const uint8_t> b, size_t& used, Frame& out);
  Step msp_v1(std::span<const uint8_t> b, size_t& used, Frame& out);
  Step msp_v2(std::span<const uint8_t> b, size_t& used, Frame& out);
  Step ltm(std::span<const uint8_t> b, size_t& used, Frame& out);
  Step mavlink(std::span<const uint8_t> b, size_t& used, Frame& out);
  Step bad();

  Bytes buf_;
  size_t start_ = 0;
  size_t unparsed_ = 0;
  size_t bad_ = 0;
};

}  // namespace frame_parser
