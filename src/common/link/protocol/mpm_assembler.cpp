// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/mpm_assembler.hpp"

// Runs a byte-at-a-time state machine: a type byte, its expected length, then data that is either
// stored or counted off. A completed kept frame returns its type once, and its bytes stay in buf_
// until later data overwrites them.
MPMMtype MpmAssembler::decode(uint8_t byte) {
  switch (state_) {
    case MPMState::L_TYPE:
      if (byte == 'M') {
        state_ = MPMState::L_P;
      } else if (byte >= 1 && byte <= 17 && byte != 7 && byte != 9) {
        type_ = byte;
        state_ = MPMState::L_LEN;
      }
      break;
    case MPMState::L_LEN: {
      const uint8_t len = mpm::tlen(type_);
      // Types 13 and 17 pass the type check but have length 0. Refusing them here keeps the later
      // --count_ from wrapping to 255.
      if (len != 0 && byte == len) {
        count_ = len;
        state_ = kept(type_) ? MPMState::L_DATA : MPMState::L_SKIP;
      } else {
        state_ = MPMState::L_TYPE;
      }
      break;
    }
    case MPMState::L_DATA:
      // count_ runs down while the index runs up: for type 6, 29 - 29 = 0 first and 29 - 1 = 28
      // last.
      buf_[mpm::tlen(type_) - count_] = byte;
      if (--count_ == 0) {
        state_ = MPMState::L_TYPE;
        return static_cast<MPMMtype>(type_);
      }
      break;
    case MPMState::L_SKIP:
      if (--count_ == 0) state_ = MPMState::L_TYPE;
      break;
    case MPMState::L_M:
      if (byte == 'M') state_ = MPMState::L_P;
      break;
    case MPMState::L_P: state_ = byte == 'P' ? MPMState::L_TYPE : MPMState::L_M; break;
  }
  return MPMMtype::MPM_NONE;
}

void MpmAssembler::enter_data(uint8_t type) {
  type_ = type;
  count_ = mpm::tlen(type);
  if (count_ == 0)
    state_ = MPMState::L_TYPE;
  else
    state_ = kept(type) ? MPMState::L_DATA : MPMState::L_SKIP;
}

void MpmAssembler::reset() {
  state_ = MPMState::L_TYPE;
  type_ = 0;
  count_ = 0;
}
