// SPDX-License-Identifier: GPL-3.0-or-later
// MWDecoder: the frame decoder of one link.
//
// Every byte a link reads goes through here, in order. The decoder finds the frames of
// MSP v1 (with jumbo frames and MSP v2 carried inside v1), MSP v2, LTM, MAVLink v1 and
// v2, CRSF, FrSky SmartPort and a multi-protocol module's telemetry (MPM, carrying
// SmartPort and FlySky data) in one stream without being told which to expect, checks
// them and reports each good frame, and each broken one, to its FrameSink; it counts
// nothing itself, the sink does. All of its state, the CRSF, SmartPort and MPM
// assemblers included, belongs to the one stream it decodes: a link (MWSerial) owns one
// and is its sink, while tests, the fuzzer and the benchmark use it on its own. It does
// constant work per byte and allocates only when a payload outgrows the payload buffer
// (in 1024-byte steps).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/protocol/crsf_assembler.hpp"
#include "link/protocol/frame_sink.hpp"
#include "link/protocol/mpm_assembler.hpp"
#include "link/protocol/sport_assembler.hpp"
#include "link/transport/mw_serial_enums.hpp"

class MWDecoder {
 public:
  // The link's settings that steer the decoder.
  struct Settings {
    uint8_t rx_dir = '>';  // direction byte of the MSP frames we expect
    uint8_t tx_dir = '<';  // direction byte of the MSP frames we write
    bool relaxed = false;  // only '!' marks an MSP frame as an error
    MWSerialPMask pmask = MWSerialPMask::AUTO;
    bool auto_mpm = false;  // an 'M' 'P' header may switch the link to MPM alone
  };

  static constexpr size_t kPayloadStep = 1024;

  explicit MWDecoder(FrameSink& sink);
  MWDecoder(const MWDecoder&) = delete;
  MWDecoder& operator=(const MWDecoder&) = delete;

  void feed(std::span<const uint8_t> bytes);
  void feed(uint8_t byte) { feed(std::span<const uint8_t>(&byte, 1)); }
  // The link (re)starts reading: S_HEADER, no partial frame.
  void reset();

  MWSerialStates state() const { return state_; }
  // What steers the decoder; a change, even from inside a sink call, applies from the
  // next frame at the latest. The decoder itself changes pmask to MPM alone when it finds
  // MPM.
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }

  // Reads into `buffer` (zeroed, at least 256 bytes) from now on, e.g. the link's own
  // payload buffer; ignored when too small.
  void use_payload_buffer(std::span<uint8_t> buffer);
  std::span<const uint8_t> payload_buffer() const { return {buf_, cap_}; }

  // Header of the MAVLink frame last reported (valid inside serial_event).
  struct MavHeader {
    uint8_t seq = 0;
    uint8_t sysid = 0;
    uint8_t compid = 0;
  };
  MavHeader mav_header() const { return {mseq_, msys_, mcomp_}; }

  // Copies of this stream's SmartPort and MPM assembler buffers (64 bytes each), e.g. to
  // see the bytes of a frame still being assembled.
  std::array<uint8_t, SportAssembler::kBufferSize> sport_buffer() const {
    return sport_.get_buffer();
  }
  std::array<uint8_t, MpmAssembler::kBufferSize> mpm_buffer() const { return mpm_.get_buffer(); }

  // Publishes one SmartPort frame given from the physical id on (SportAssembler::kFrameSize
  // bytes): with a good sum its sensor id and value go to the sink. False, and nothing
  // reported, for a bad sum or a short frame.
  bool publish_sport(std::span<const uint8_t> frame);

 private:
  const uint8_t* run(const uint8_t* p, const uint8_t* end);
  void hunt(uint8_t b);
  void mpm_probe(uint8_t b);
  void mpm_byte(uint8_t b);
  bool direction(uint8_t b);
  void grow(size_t need);
  void error(const char* label);
  void good();
  void emit(uint32_t cmd, unsigned len, uint8_t dir, bool err);
  void emit_mav(unsigned len);
  void crsf_byte(uint8_t b);
  void sport_byte(uint8_t b, bool hunting);

  FrameSink& sink_;
  Settings settings_;
  MWSerialStates state_ = MWSerialStates::S_HEADER;

  // MSP, LTM and MAVLink frame in progress.
  uint8_t dir_ = 0;         // direction byte of the current MSP frame
  uint8_t xor_ = 0;         // MSP v1 / LTM checksum
  uint8_t crc8_ = 0;        // MSP v2 checksum
  bool v2in1_ = false;      // MSP v2 carried inside an MSP v1 frame
  bool err_ = false;        // the frame's error flag
  uint16_t len_ = 0;        // payload length
  uint16_t remaining_ = 0;  // payload bytes still expected
  uint16_t fn_ = 0;         // MSP v2 function id
  uint32_t cmd_ = 0;        // MSP v1 command, LTM code or MAVLink message id
  size_t index_ = 0;        // payload bytes stored
  uint16_t mcrc_ = 0;       // MAVLink checksum computed
  uint16_t mrx_ = 0;        // MAVLink checksum received
  uint8_t extra_ = 0;       // CRC_EXTRA of the current MAVLink message
  uint8_t sig_ = 0;         // MAVLink v2 signature bytes still to skip
  uint8_t mseq_ = 0;        // MAVLink sequence, system and component
  uint8_t msys_ = 0;
  uint8_t mcomp_ = 0;

  // An 'M' in the header hunt: how far an MPM header has been confirmed, and the state
  // to go back to when it is not one.
  uint8_t probe_ = 0;
  uint8_t probe_type_ = 0;
  MWSerialStates probe_from_ = MWSerialStates::S_HEADER;

  // Payload buffer: the link's or our own. Bytes [0, dirty_) may be non-zero.
  std::vector<uint8_t> own_;
  uint8_t* buf_ = nullptr;
  size_t cap_ = 0;
  size_t dirty_ = 0;

  CrsfAssembler crsf_;
  SportAssembler sport_;
  MpmAssembler mpm_;
};
