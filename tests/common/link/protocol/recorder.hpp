// SPDX-License-Identifier: GPL-3.0-or-later
// What the decoder tests share: a sink that keeps a copy of everything a decoder
// reports, in order, so whole runs can be compared.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "frame_encoder.hpp"
#include "link/protocol/frame_sink.hpp"
#include "link/protocol/mw_decoder.hpp"

namespace dectest {

using frame_encoder::Bytes;

struct Event {
  enum class Kind { SERIAL, SPORT, FLYSKY, CRSF, ERROR };
  Kind kind = Kind::SERIAL;
  uint32_t cmd = 0;    // serial: command; sport: sensor id
  uint32_t value = 0;  // sport: value
  Bytes data;          // serial: the payload (len bytes); flysky, crsf: the frame
  unsigned len = 0;
  uint8_t dir = 0;
  bool error = false;
  std::string label;  // error label
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e);

class Recorder : public FrameSink {
 public:
  std::vector<Event> events;
  uint64_t good = 0;
  // Bytes past the payload's length in the buffer of the last serial event.
  Bytes tail;
  // Buffer sizes seen with serial events.
  std::vector<size_t> buffer_sizes;
  // Decoder to query inside serial_event (MAVLink header), when set.
  const MWDecoder* decoder = nullptr;
  std::vector<MWDecoder::MavHeader> mav_headers;

  void serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                    bool error) override;
  void sport_event(unsigned id, uint32_t value) override;
  void flysky_event(std::span<const uint8_t> frame) override;
  void crsf_event(std::span<const uint8_t> frame) override;
  void good_message() override { good++; }
  void comms_error(std::string_view label) override;

  std::vector<Event> of(Event::Kind kind) const;
  std::vector<std::string> errors() const;
  void clear();
};

// A decoder with its recorder.
struct Rig {
  Recorder rec;
  MWDecoder dec{rec};
  explicit Rig(bool auto_mpm = false) {
    rec.decoder = &dec;
    dec.settings().auto_mpm = auto_mpm;
  }
  void feed(const Bytes& b) { dec.feed(b); }
};

Bytes read_fixture(const std::string& relative);

}  // namespace dectest
