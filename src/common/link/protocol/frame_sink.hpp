// SPDX-License-Identifier: GPL-3.0-or-later
// FrameSink: where a frame decoder (MWDecoder) reports what it finds.
//
// One call per good frame, per SmartPort datum and per broken frame. Every byte argument
// is (pointer, length) of memory the decoder owns and reuses for the next frame: a
// receiver copies what it keeps and must not feed the decoder from here; settings it
// changes apply from the next frame. The defaults drop everything, so a sink overrides
// only what it wants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "link/protocol/msp_cmds.hpp"

class FrameSink {
 public:
  virtual ~FrameSink() = default;

  // One good MSP, LTM or MAVLink frame: the command, the whole payload buffer, the
  // payload length, the frame's direction byte and its error flag. Past the length of a
  // MAVLink payload the buffer holds zeros.
  virtual void serial_event(MSPCmds /*cmd*/, std::span<const uint8_t> /*buffer*/, unsigned /*len*/,
                            uint8_t /*dir*/, bool /*error*/) {}
  // One good SmartPort datum (also from MPM type 2 frames).
  virtual void sport_event(unsigned /*id*/, uint32_t /*value*/) {}
  // One FlySky telemetry frame from an MPM type 6 frame: RSSI byte and seven entries.
  virtual void flysky_event(std::span<const uint8_t> /*frame*/) {}
  // One good CRSF frame, start byte to checksum.
  virtual void crsf_event(std::span<const uint8_t> /*frame*/) {}
  // One good MSP, LTM or MAVLink frame is about to be reported (counted even where
  // nothing is reported, as for the outer frame of MSP v2 inside v1).
  virtual void good_message() {}
  // One broken frame, by its error label ("MSP/CRC", "Detect", ...).
  virtual void comms_error(std::string_view /*label*/) {}
  // Whether the decoder writes its detail lines to the program log.
  virtual bool verbose() const { return false; }
  // A payload buffer of at least `need` bytes, zeroed, for the decoder to fill; an empty
  // span lets the decoder grow a buffer of its own.
  virtual std::span<uint8_t> grow_payload(size_t /*need*/) { return {}; }
};
