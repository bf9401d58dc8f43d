// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/protocol/crsf_assembler.hpp"

#include "link/protocol/decoder_crc.hpp"

int CrsfAssembler::decode(uint8_t byte) {
  if (index_ == 0) {
    if (!is_start(byte)) return -1;
    buf_[index_++] = byte;
    return 0;
  }
  if (index_ == 1) {
    if (byte < 2 || byte > 126) {
      index_ = 0;
      return -1;
    }
    buf_[index_++] = byte;
    return 0;
  }
  if (index_ >= kBufferSize) {  // cannot happen with a length of at most 126
    index_ = 0;
    return 0;
  }
  buf_[index_++] = byte;
  // Even the shortest frame (type and checksum only) ends here; waiting for a fifth byte
  // would swallow the frames after it.
  if (index_ == static_cast<unsigned>(buf_[1]) + 2) {
    index_ = 0;
    return buf_[1];
  }
  return 0;
}

bool CrsfAssembler::check_crc() const {
  const unsigned len = buf_[1];
  uint8_t crc = 0;
  for (unsigned i = 2; i < len + 1; i++) crc = decoder_crc::crc8_step(crc, buf_[i]);
  return crc == buf_[len + 1];
}
