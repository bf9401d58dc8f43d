// SPDX-License-Identifier: GPL-3.0-or-later
// MpmAssembler: finds the frames of a multi-protocol module's telemetry for one link and
// keeps the data of the two types the program reads: SmartPort data (type 2, 9 bytes)
// and FlySky AFHDS2A telemetry (type 6, 29 bytes). Each link has its own assembler.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "link/protocol/mpm_enums.hpp"

class MpmAssembler {
 public:
  static constexpr size_t kBufferSize = 64;

  // Takes one byte: the type of a frame just completed and kept (MPM_FRSKY or
  // MPM_FLYSKYAA), else MPM_NONE.
  MPMMtype decode(uint8_t byte);
  // Continues after a header ('M' 'P', type, length) that someone else has read and
  // checked: the data bytes of that frame follow.
  void enter_data(uint8_t type);
  // The data of the frame just completed (its type's length).
  std::span<const uint8_t> frame() const { return {buf_.data(), mpm::tlen(type_)}; }
  std::span<const uint8_t, kBufferSize> buffer() const { return buf_; }
  // A copy of the whole buffer: the data stored so far of the frame in progress (or of
  // the last one kept), then what earlier frames left behind.
  std::array<uint8_t, kBufferSize> get_buffer() const { return buf_; }
  MPMState state() const { return state_; }
  void reset();

  // Whether `type` is one whose frames are taken, and whether its data is kept.
  static bool accepted(uint8_t type) { return mpm::tlen(type) != 0; }
  static bool kept(uint8_t type) {
    return type == static_cast<uint8_t>(MPMMtype::MPM_FRSKY) ||
           type == static_cast<uint8_t>(MPMMtype::MPM_FLYSKYAA);
  }

 private:
  std::array<uint8_t, kBufferSize> buf_{};
  MPMState state_ = MPMState::L_TYPE;
  uint8_t type_ = 0;
  uint8_t count_ = 0;
};
