// SPDX-License-Identifier: GPL-3.0-or-later
// MWSerialDecoder: the frame decoder as a link (MWSerial) uses it.
//
// Wraps one MWDecoder per link: before each chunk it takes the link's settings
// (direction bytes, relaxed flag, protocol mask, automatic MPM) and payload buffer; it
// turns what the decoder finds into the link's signals, message count and error
// handling; after the chunk it gives the link the decoder's state and, when the decoder
// found an MPM stream, the MPM-only protocol mask. Every reading link gets one unless a
// decoder of its own was set.
#pragma once

#include <memory>
#include <span>

#include "link/transport/frame_decoder.hpp"
#include "link/protocol/frame_sink.hpp"
#include "link/protocol/mw_decoder.hpp"
#include "link/protocol/sport_dev_values.hpp"

class MWSerial;

class MWSerialDecoder : public FrameDecoder, private FrameSink {
 public:
  explicit MWSerialDecoder(MWSerial& link);
  static std::unique_ptr<FrameDecoder> create(MWSerial& link);

  void reset() override { decoder_.reset(); }
  void feed(std::span<const uint8_t> bytes) override;

  MWDecoder& decoder() { return decoder_; }

  // The SmartPort values of `link`; nullptr when its decoder is not an MWSerialDecoder.
  static SportDevValues* sport_values(MWSerial& link);
  // The MWDecoder of `link`, or nullptr.
  static MWDecoder* of(MWSerial& link);

 private:
  void serial_event(MSPCmds cmd, std::span<const uint8_t> buffer, unsigned len, uint8_t dir,
                    bool error) override;
  void sport_event(unsigned id, uint32_t value) override;
  void flysky_event(std::span<const uint8_t> frame) override;
  void crsf_event(std::span<const uint8_t> frame) override;
  void good_message() override;
  void comms_error(std::string_view label) override;
  bool debug() const override;
  std::span<uint8_t> grow_payload(size_t need) override;

  MWSerial& link_;
  MWDecoder decoder_;
};
