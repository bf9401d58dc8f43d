// SPDX-License-Identifier: GPL-3.0-or-later
// FrameDecoder: takes a link's received bytes in place of the link's own decoder.
//
// A link (MWSerial) decodes what it reads with the MWDecoder it owns. A FrameDecoder set
// on the link (MWSerial::set_decoder) gets every chunk instead, in order, after the link
// has counted, dumped and logged it; the tests of the transports use one to see exactly
// what arrived. It runs on the thread of the link's watch, inside the read callback, and
// may close or drop the link from there.
#pragma once

#include <cstdint>
#include <span>

class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;

  // The link has (re)started reading; forget any partial frame.
  virtual void reset() {}

  // Bytes just read, in order. Never called while the link is in CLI mode.
  virtual void feed(std::span<const uint8_t> bytes) = 0;
};
