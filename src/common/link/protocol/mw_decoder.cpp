// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/mw_decoder.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/tovo_log.hpp"
#include "link/protocol/decoder_crc.hpp"
#include "link/protocol/mavlink_defs.hpp"

using S = MWSerialStates;

namespace {

// Payload length of each LTM frame letter; 0: not an LTM frame.
constexpr std::array<uint8_t, 256> kLtmLength = [] {
  std::array<uint8_t, 256> t{};
  t['A'] = 6;
  t['G'] = 14;
  t['N'] = 6;
  t['O'] = 14;
  t['S'] = 7;
  t['X'] = 6;
  t['a'] = 2;
  t['q'] = 2;
  t['r'] = 8;
  t['x'] = 1;
  return t;
}();

constexpr uint32_t kMavBase = 0x20000;
constexpr uint32_t kLtmBase = 0x10000;
// MAVLink message ids above this have no place in the command space (0x20000 + id would
// reach the reserved and invalid codes).
constexpr uint32_t kMaxMavId = 0xFFFF;
constexpr uint8_t kMavSignatureLen = 13;

bool has(MWSerialPMask set, MWSerialPMask bit) { return has_any(set, bit); }

// CRC_EXTRA by message id, looked up once for the ids that real streams use most.
uint8_t crc_extra(uint32_t msgid) {
  static constexpr uint32_t kCached = 1024;
  static const std::array<uint8_t, kCached> cache = [] {
    std::array<uint8_t, kCached> t{};
    for (uint32_t id = 0; id < kCached; id++) t[id] = mav::crc_lookup(id);
    return t;
  }();
  return msgid < kCached ? cache[msgid] : mav::crc_lookup(msgid);
}

}  // namespace

MWDecoder::MWDecoder(FrameSink& sink) : sink_(sink) {
  own_.assign(kPayloadStep, 0);
  buf_ = own_.data();
  cap_ = own_.size();
}

void MWDecoder::reset() {
  state_ = S::S_HEADER;
  index_ = 0;
  remaining_ = 0;
  sig_ = 0;
  probe_ = 0;
  crsf_.reset();
  sport_.reset();
  mpm_.reset();
}

void MWDecoder::use_payload_buffer(std::span<uint8_t> buffer) {
  // A smaller buffer could not hold the payload under way.
  if (buffer.data() == buf_ || buffer.size() < 256 || buffer.size() < cap_) return;
  if (index_ > 0) std::memcpy(buffer.data(), buf_, index_);
  buf_ = buffer.data();
  cap_ = buffer.size();
  dirty_ = cap_;  // nothing is known of the rest of its contents
}

void MWDecoder::grow(size_t need) {
  if (need <= cap_) return;
  auto given = sink_.grow_payload(need);
  if (given.size() >= need) {
    buf_ = given.data();
    cap_ = given.size();
  } else {
    const size_t steps = (need - cap_ + kPayloadStep - 1) / kPayloadStep;
    own_.assign(cap_ + steps * kPayloadStep, 0);
    buf_ = own_.data();
    cap_ = own_.size();
  }
  dirty_ = 0;
}

void MWDecoder::error(const char* label) {
  state_ = S::S_ERROR;
  sink_.comms_error(label);
}

void MWDecoder::good() { sink_.good_message(); }

void MWDecoder::emit(uint32_t cmd, unsigned len, uint8_t dir, bool err) {
  sink_.serial_event(static_cast<MSPCmds>(cmd), std::span<const uint8_t>(buf_, cap_), len, dir,
                     err);
}

void MWDecoder::emit_mav(unsigned len) {
  // A MAVLink v2 sender cuts trailing zeros, and an older sender's message may lack the
  // newer fields: what follows the payload must read as zeros, never as the bytes of an
  // earlier frame.
  if (dirty_ > len) {
    std::memset(buf_ + len, 0, std::min(dirty_, cap_) - len);
    dirty_ = len;
  }
  emit(kMavBase + cmd_, len, 0, false);
}

bool MWDecoder::direction(uint8_t b) {
  dir_ = b;
  if (b != settings_.rx_dir && b != settings_.tx_dir && b != '!') return false;
  err_ = settings_.relaxed ? b == '!' : b != settings_.rx_dir;
  return true;
}

bool MWDecoder::publish_sport(std::span<const uint8_t> frame) {
  if (!SportAssembler::checksum(frame)) return false;  // a bad sum is dropped, not counted
  sink_.sport_event(SportAssembler::sensor_id(frame), SportAssembler::value(frame));
  return true;
}

void MWDecoder::crsf_byte(uint8_t b) {
  const bool starting = crsf_.index() == 0;
  const int r = crsf_.decode(b);
  if (r == 0) return;
  if (r > 0 && crsf_.check_crc()) {
    sink_.crsf_event(crsf_.frame());
    return;
  }
  if (r > 0 && sink_.verbose()) TovoLog::message("CRSF: CRC Fails\n");
  error("CRSF/CRC");
  // A byte that cannot start a CRSF frame may well start a frame of another protocol:
  // hunt with it rather than lose that frame too.
  if (starting) hunt(b);
}

void MWDecoder::sport_byte(uint8_t b, bool hunting) {
  switch (sport_.extract(b)) {
    case SportDevFrStatus::PUBLISH:
      publish_sport(sport_.frame());
      state_ = S::S_SPORT_OK;
      break;
    case SportDevFrStatus::OK: state_ = S::S_SPORT_OK; break;
    case SportDevFrStatus::SHORT:
    case SportDevFrStatus::SIZE:
    case SportDevFrStatus::CRC:
      // In the hunt a start byte that cuts an old frame short only restarts the hunt.
      if (hunting)
        state_ = S::S_ERROR;
      else
        error("Sport/Proto");
      break;
  }
}

void MWDecoder::hunt(uint8_t b) {
  const MWSerialPMask mask = settings_.pmask;
  switch (b) {
    case '$':
      if (has(mask, MWSerialPMask::INAV)) {
        err_ = false;
        state_ = S::S_HEADER1;
        return;
      }
      break;
    case 0xFE:
      if (has(mask, MWSerialPMask::INAV)) {
        err_ = false;
        state_ = S::S_M_SIZE;
        return;
      }
      break;
    case 0xFD:
      if (has(mask, MWSerialPMask::INAV)) {
        err_ = false;
        state_ = S::S_M2_SIZE;
        return;
      }
      break;
    case sport_dev_fr_proto::P_START:
      if (has(mask, MWSerialPMask::SPORT)) {
        sport_byte(b, true);
        return;
      }
      break;
    case CrsfAssembler::kStart:
    case CrsfAssembler::kStartFc:
      if (has(mask, MWSerialPMask::CRSF)) {
        if (sink_.verbose()) TovoLog::message("CRSF detect 0x%02x\n", b);
        crsf_.reset();
        crsf_byte(b);
        state_ = S::S_CRSF_OK;
        return;
      }
      break;
    case 'M':
      if (settings_.auto_mpm && has(mask, MWSerialPMask::MPM)) {
        probe_from_ = state_;
        probe_ = 0;
        state_ = S::S_MPM_P;
        return;
      }
      break;
    default:
      if (state_ == S::S_HEADER) {
        if (sink_.verbose()) TovoLog::message("expected header0 (0x%x)\n", b);
        error("Detect");
      }
      return;
  }
  // The start byte of a protocol this link does not look for: keep hunting quietly, so
  // that such a stream gives neither frames nor errors.
  state_ = S::S_ERROR;
}

// After an 'M' in the hunt. A stray 'M' (an MSP frame whose '$' was lost, say) must not
// turn the link into an MPM-only link for good, so the switch waits for a whole MPM
// header: 'P', a type that is taken and exactly that type's length.
void MWDecoder::mpm_probe(uint8_t b) {
  bool ok = false;
  switch (probe_) {
    case 0: ok = b == 'P'; break;
    case 1:
      ok = b >= 1 && b <= 17 && MpmAssembler::accepted(b);
      probe_type_ = b;
      break;
    case 2: ok = b == mpm::tlen(probe_type_); break;
  }
  if (!ok) {
    state_ = probe_from_;
    hunt(b);
    return;
  }
  if (++probe_ < 3) return;
  probe_ = 0;
  settings_.pmask = MWSerialPMask::MPM;
  state_ = S::S_HEADER;
  mpm_.enter_data(probe_type_);
}

void MWDecoder::mpm_byte(uint8_t b) {
  switch (mpm_.decode(b)) {
    case MPMMtype::MPM_FRSKY: publish_sport(mpm_.frame()); break;
    case MPMMtype::MPM_FLYSKYAA: sink_.flysky_event(mpm_.frame()); break;
    default: break;
  }
}

void MWDecoder::feed(std::span<const uint8_t> bytes) {
  const uint8_t* p = bytes.data();
  const uint8_t* const end = p + bytes.size();
  // The mask is read again after every frame: the decoder may find an MPM stream, and the
  // receiver of a frame may change it for the bytes that follow.
  while (p < end) {
    if (settings_.pmask == MWSerialPMask::MPM)
      mpm_byte(*p++);
    else
      p = run(p, end);
  }
}

// The state machine over [p, end). In the states a frame leaves behind (the hunt, and the
// CRSF and SmartPort streams) it returns before the byte when the mask has become MPM
// alone, by the decoder's own finding or from the receiver of that frame.
const uint8_t* MWDecoder::run(const uint8_t* p, const uint8_t* const end) {
  using namespace decoder_crc;
  const auto mpm_alone = [this] { return settings_.pmask == MWSerialPMask::MPM; };
  while (p < end) {
    const uint8_t b = *p++;
    switch (state_) {
      // ---- payloads, taken in runs from the byte just read ----
      case S::S_DATA: {
        --p;
        const size_t n = std::min<size_t>(remaining_, end - p);
        uint8_t* dst = buf_ + index_;
        uint8_t x = xor_;
        for (size_t i = 0; i < n; i++) {
          const uint8_t c = p[i];
          dst[i] = c;
          x ^= c;
        }
        p += n;
        xor_ = x;
        index_ += n;
        dirty_ = std::max(dirty_, index_);
        remaining_ = static_cast<uint16_t>(remaining_ - n);
        if (remaining_ == 0) state_ = S::S_CHECKSUM;
        continue;
      }
      case S::S_X_DATA: {
        --p;
        const size_t n = std::min<size_t>(remaining_, end - p);
        uint8_t* dst = buf_ + index_;
        uint8_t x = xor_;
        uint8_t crc = crc8_;
        for (size_t i = 0; i < n; i++) {
          const uint8_t c = p[i];
          dst[i] = c;
          x ^= c;
          crc = crc8_table[crc ^ c];
        }
        p += n;
        xor_ = x;
        crc8_ = crc;
        index_ += n;
        dirty_ = std::max(dirty_, index_);
        remaining_ = static_cast<uint16_t>(remaining_ - n);
        if (remaining_ == 0) state_ = S::S_X_CHECKSUM;
        continue;
      }
      case S::S_M_DATA:
      case S::S_M2_DATA: {
        --p;
        const size_t n = std::min<size_t>(remaining_, end - p);
        uint8_t* dst = buf_ + index_;
        uint16_t crc = mcrc_;
        for (size_t i = 0; i < n; i++) {
          const uint8_t c = p[i];
          dst[i] = c;
          crc = static_cast<uint16_t>((crc >> 8) ^ crc16_table[(crc ^ c) & 0xFF]);
        }
        p += n;
        mcrc_ = crc;
        index_ += n;
        dirty_ = std::max(dirty_, index_);
        remaining_ = static_cast<uint16_t>(remaining_ - n);
        if (remaining_ == 0) state_ = state_ == S::S_M_DATA ? S::S_M_CRC1 : S::S_M2_CRC1;
        continue;
      }

      case S::S_END: state_ = S::S_HEADER; break;
      case S::S_HEADER:
      case S::S_ERROR:
        if (mpm_alone()) return p - 1;
        hunt(b);
        break;
      case S::S_MPM_P: mpm_probe(b); break;
      case S::S_M_STX:
      case S::S_M2_STX: break;

      // ---- MSP v1 and LTM ----
      case S::S_HEADER1:
        index_ = 0;
        v2in1_ = false;
        if (b == 'M') {
          state_ = S::S_HEADER2;
        } else if (b == 'T') {
          state_ = S::S_T_HEADER2;
        } else if (b == 'X') {
          state_ = S::S_X_HEADER2;
        } else {
          if (sink_.verbose()) TovoLog::message("fail on header1 %x\n", b);
          error("MSP/Proto");
        }
        break;
      case S::S_HEADER2:
        if (direction(b)) {
          state_ = S::S_SIZE;
        } else {
          if (sink_.verbose()) TovoLog::message("fail on header2 %x\n", b);
          error("MSP/Proto");
        }
        break;
      case S::S_SIZE:
        len_ = b;
        xor_ = b;
        state_ = S::S_CMD;
        break;
      case S::S_CMD:
        xor_ ^= b;
        cmd_ = b;
        if (b == 255) {
          v2in1_ = true;
          state_ = S::S_X_FLAGS;
        } else if (len_ == 255) {
          state_ = S::S_JUMBO1;
        } else if (len_ == 0) {
          state_ = S::S_CHECKSUM;
        } else {
          index_ = 0;
          remaining_ = len_;
          grow(len_);
          state_ = S::S_DATA;
        }
        break;
      case S::S_JUMBO1:
        xor_ ^= b;
        len_ = b;
        state_ = S::S_JUMBO2;
        break;
      case S::S_JUMBO2:
        xor_ ^= b;
        index_ = 0;
        len_ = static_cast<uint16_t>(len_ | (b << 8));
        remaining_ = len_;
        if (len_ == 0) {
          state_ = S::S_CHECKSUM;
        } else {
          grow(len_);
          state_ = S::S_DATA;
        }
        break;
      case S::S_T_HEADER2: {
        const uint8_t n = kLtmLength[b];
        if (n == 0) {
          if (sink_.verbose()) TovoLog::message("fail on T_header2 %x\n", b);
          error("LTM/Proto");
          break;
        }
        cmd_ = kLtmBase + b;
        len_ = remaining_ = n;
        index_ = 0;
        xor_ = 0;
        state_ = S::S_DATA;
        break;
      }
      case S::S_CHECKSUM:
        if (b == xor_) {
          good();
          if (cmd_ < 255 || cmd_ > kLtmBase) emit(cmd_, len_, dir_, err_);
          index_ = 0;
          state_ = S::S_HEADER;
        } else {
          if (sink_.verbose())
            TovoLog::message("CRC Fail, got %d != %d (cmd=%d)\n", b, xor_, static_cast<int>(cmd_));
          error("MSP/CRC");
        }
        break;

      // ---- MSP v2 ----
      case S::S_X_HEADER2:
        if (direction(b)) {
          state_ = S::S_X_FLAGS;
        } else {
          if (sink_.verbose()) TovoLog::message("fail on header2 %x\n", b);
          error("MSP2/Proto");
        }
        break;
      case S::S_X_FLAGS:
        xor_ ^= b;
        crc8_ = crc8_table[b];
        state_ = S::S_X_ID1;
        if (end - p >= 4) {  // function id and length are here: take them in one go
          uint8_t crc = crc8_;
          for (int i = 0; i < 4; i++) crc = crc8_table[crc ^ p[i]];
          crc8_ = crc;
          xor_ ^= static_cast<uint8_t>(p[0] ^ p[1] ^ p[2] ^ p[3]);
          fn_ = static_cast<uint16_t>(p[0] | (p[1] << 8));
          len_ = static_cast<uint16_t>(p[2] | (p[3] << 8));
          p += 4;
          remaining_ = len_;
          index_ = 0;
          if (len_ == 0) {
            state_ = S::S_X_CHECKSUM;
          } else {
            grow(len_);
            state_ = S::S_X_DATA;
          }
        }
        break;
      case S::S_X_ID1:
        xor_ ^= b;
        crc8_ = crc8_table[crc8_ ^ b];
        fn_ = b;
        state_ = S::S_X_ID2;
        break;
      case S::S_X_ID2:
        xor_ ^= b;
        crc8_ = crc8_table[crc8_ ^ b];
        fn_ = static_cast<uint16_t>(fn_ | (b << 8));
        state_ = S::S_X_LEN1;
        break;
      case S::S_X_LEN1:
        xor_ ^= b;
        crc8_ = crc8_table[crc8_ ^ b];
        len_ = b;
        state_ = S::S_X_LEN2;
        break;
      case S::S_X_LEN2:
        xor_ ^= b;
        crc8_ = crc8_table[crc8_ ^ b];
        len_ = static_cast<uint16_t>(len_ | (b << 8));
        remaining_ = len_;
        index_ = 0;
        if (len_ == 0) {
          state_ = S::S_X_CHECKSUM;
        } else {
          grow(len_);
          state_ = S::S_X_DATA;
        }
        break;
      case S::S_X_CHECKSUM:
        xor_ ^= b;
        if (b == crc8_) {
          good();
          emit(fn_, len_, dir_, err_);
          index_ = 0;
          state_ = v2in1_ ? S::S_CHECKSUM : S::S_HEADER;
        } else {
          if (sink_.verbose())
            TovoLog::message("X-CRC Fail, got %d != %d (cmd=%d)\n", b, crc8_,
                             static_cast<int>(fn_));
          error("MSP2/CRC");
        }
        break;

      // ---- MAVLink v1 ----
      case S::S_M_SIZE:
        len_ = remaining_ = b;
        mcrc_ = crc16_step(0xFFFF, b);
        index_ = 0;
        state_ = S::S_M_SEQ;
        if (end - p >= 4) {  // the whole header is here: take it in one go
          uint16_t crc = mcrc_;
          for (int i = 0; i < 4; i++) crc = crc16_step(crc, p[i]);
          mcrc_ = crc;
          mseq_ = p[0];
          msys_ = p[1];
          mcomp_ = p[2];
          cmd_ = p[3];
          p += 4;
          state_ = len_ ? S::S_M_DATA : S::S_M_CRC1;
        }
        break;
      case S::S_M_SEQ:
        mseq_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M_ID1;
        break;
      case S::S_M_ID1:
        msys_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M_ID2;
        break;
      case S::S_M_ID2:
        mcomp_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M_MSGID;
        break;
      case S::S_M_MSGID:
        cmd_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = len_ ? S::S_M_DATA : S::S_M_CRC1;
        break;
      case S::S_M_CRC1:
      case S::S_M2_CRC1:
        extra_ = crc_extra(cmd_);
        mcrc_ = crc16_step(mcrc_, extra_);
        index_ = 0;
        mrx_ = b;
        state_ = state_ == S::S_M_CRC1 ? S::S_M_CRC2 : S::S_M2_CRC2;
        break;
      case S::S_M_CRC2:
        if (cmd_ != 0 && extra_ == 0) {  // unknown to us: cannot be checked, dropped
          state_ = S::S_ERROR;
          break;
        }
        mrx_ = static_cast<uint16_t>(mrx_ | (b << 8));
        if (mrx_ == mcrc_) {
          good();
          emit_mav(len_);
          state_ = S::S_HEADER;
        } else {
          if (sink_.verbose())
            TovoLog::message("MAVCRC Fail, got %x != %x (cmd=%u, len=%u)\n", mrx_, mcrc_,
                             static_cast<unsigned>(cmd_), static_cast<unsigned>(len_));
          error("Mav/CRC");
        }
        break;

      // ---- MAVLink v2 ----
      case S::S_M2_SIZE:
        len_ = remaining_ = b;
        mcrc_ = crc16_step(0xFFFF, b);
        index_ = 0;
        state_ = S::S_M2_FLG1;
        if (end - p >= 8) {  // the whole header is here: take it in one go
          uint16_t crc = mcrc_;
          for (int i = 0; i < 8; i++) crc = crc16_step(crc, p[i]);
          mcrc_ = crc;
          sig_ = (p[0] & 0x01) ? kMavSignatureLen : 0;
          mseq_ = p[2];
          msys_ = p[3];
          mcomp_ = p[4];
          cmd_ = p[5] | (static_cast<uint32_t>(p[6]) << 8) | (static_cast<uint32_t>(p[7]) << 16);
          p += 8;
          state_ = len_ ? S::S_M2_DATA : S::S_M2_CRC1;
        }
        break;
      case S::S_M2_FLG1:
        mcrc_ = crc16_step(mcrc_, b);
        sig_ = (b & 0x01) ? kMavSignatureLen : 0;
        state_ = S::S_M2_FLG2;
        break;
      case S::S_M2_FLG2:
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M2_SEQ;
        break;
      case S::S_M2_SEQ:
        mseq_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M2_ID1;
        break;
      case S::S_M2_ID1:
        msys_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M2_ID2;
        break;
      case S::S_M2_ID2:
        mcomp_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M2_MSGID0;
        break;
      case S::S_M2_MSGID0:
        cmd_ = b;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M2_MSGID1;
        break;
      case S::S_M2_MSGID1:
        cmd_ |= static_cast<uint32_t>(b) << 8;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = S::S_M2_MSGID2;
        break;
      case S::S_M2_MSGID2:
        cmd_ |= static_cast<uint32_t>(b) << 16;
        mcrc_ = crc16_step(mcrc_, b);
        state_ = len_ ? S::S_M2_DATA : S::S_M2_CRC1;
        break;
      case S::S_M2_CRC2:
        mrx_ = static_cast<uint16_t>(mrx_ | (b << 8));
        if (mrx_ == mcrc_) {
          // An id past 0xFFFF has no code of its own in the command space; it is taken
          // off the wire but not reported.
          if (cmd_ <= kMaxMavId) {
            good();
            emit_mav(len_);
          }
          state_ = sig_ ? S::S_M2_SIG : S::S_HEADER;
        } else {
          if (sink_.verbose())
            TovoLog::message("MAVCRC2 Fail, got %x != %x (cmd=%u, len=%u)\n", mrx_, mcrc_,
                             static_cast<unsigned>(cmd_), static_cast<unsigned>(len_));
          error("Mav2/CRC");
        }
        break;
      case S::S_M2_SIG:
        if (--sig_ == 0) state_ = S::S_HEADER;
        break;

      // ---- CRSF and SmartPort keep their state between frames ----
      case S::S_CRSF_OK:
        if (mpm_alone()) return p - 1;
        crsf_byte(b);
        break;
      case S::S_SPORT_OK:
        if (mpm_alone()) return p - 1;
        sport_byte(b, false);
        break;
    }
  }
  return p;
}
