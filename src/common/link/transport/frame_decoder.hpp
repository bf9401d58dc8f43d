// SPDX-License-Identifier: GPL-3.0-or-later
// FrameDecoder: where a link's received bytes go to be turned into frames.
//
// A link (MWSerial) owns at most one decoder. The link reads, counts, dumps and logs the
// bytes, then hands every chunk here in order; the decoder keeps its per-link parse
// state, steers by the link's settings (direction bytes, relaxed flag, protocol mask,
// automatic MPM) and reports through the link: it sets the link's state, grows and fills
// the link's payload buffer, counts good frames and errors there, and emits the link's
// signals. It runs on the thread of the link's watch, inside the read callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class MWSerial;

class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;

  // The link has (re)started reading and set its state to S_HEADER; forget any partial
  // frame of this link.
  virtual void reset() {}

  // Bytes just read, in order. Never called while the link is in CLI mode.
  virtual void feed(std::span<const uint8_t> bytes) = 0;
};

// Makes the decoder of one link; the decoder may keep the reference, which outlives it.
using FrameDecoderFactory = std::function<std::unique_ptr<FrameDecoder>(MWSerial& link)>;
