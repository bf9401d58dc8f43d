// SPDX-License-Identifier: GPL-3.0-or-later
#include "msp_decoder.hpp"

#include "msp_frame.hpp"

namespace logpull {

// Decodes reply frames one byte at a time, with the position in the frame held in state_. States 3
// to 6 read a v1 frame and 8 to 14 a v2 frame, after a shared start. The running checksum is
// compared with the frame's last byte, and either result returns the machine to state 0 while msg_
// keeps the frame for take and cmd.
MSPDecoder::Outcome MSPDecoder::finish(bool good) {
  state_ = 0;
  return good ? Outcome::message : Outcome::bad_checksum;
}

MSPDecoder::Outcome MSPDecoder::feed(uint8_t b) {
  switch (state_) {
    case 0:
      if (b == '$') {
        msg_ = SChan{};
        state_ = 1;
      }
      break;
    case 1: state_ = b == 'M' ? 2 : b == 'X' ? 7 : 0; break;
    case 2:
    case 7:
      if (b == '>' || b == '!') {
        msg_.ok = b == '>';
        state_ = state_ == 2 ? 3 : 8;
      } else {
        state_ = 0;
      }
      break;
    case 3:  // v1 length
      msg_.len = b;
      // The v1 checksum is the XOR of length, command and payload, so the length byte seeds it.
      check_ = b;
      state_ = 4;
      break;
    case 4:  // v1 command
      msg_.cmd = b;
      check_ ^= b;
      got_ = 0;
      // An empty payload must skip state 5, which would store the checksum byte as data.
      if (msg_.len > 0) {
        msg_.data.resize(msg_.len);
        state_ = 5;
      } else {
        state_ = 6;
      }
      break;
    case 5:
      msg_.data[got_++] = b;
      check_ ^= b;
      if (got_ == msg_.len) state_ = 6;
      break;
    case 6: return finish(b == check_);
    case 8:  // v2 flag
      check_ = msp::crc8_dvb_s2(0, b);
      state_ = 9;
      break;
    case 9:
      msg_.cmd = b;
      check_ = msp::crc8_dvb_s2(check_, b);
      state_ = 10;
      break;
    case 10:
      // The low byte came first: 0x1A, then 0x20, gives command 0x201A.
      msg_.cmd |= static_cast<uint16_t>(b << 8);
      check_ = msp::crc8_dvb_s2(check_, b);
      state_ = 11;
      break;
    case 11:
      msg_.len = b;
      check_ = msp::crc8_dvb_s2(check_, b);
      state_ = 12;
      break;
    case 12:
      msg_.len |= static_cast<uint16_t>(b << 8);
      check_ = msp::crc8_dvb_s2(check_, b);
      got_ = 0;
      if (msg_.len > 0) {
        msg_.data.resize(msg_.len);
        state_ = 13;
      } else {
        state_ = 14;
      }
      break;
    case 13:
      msg_.data[got_++] = b;
      check_ = msp::crc8_dvb_s2(check_, b);
      if (got_ == msg_.len) state_ = 14;
      break;
    case 14: return finish(b == check_);
    default: state_ = 0; break;
  }
  return Outcome::more;
}

}  // namespace logpull
