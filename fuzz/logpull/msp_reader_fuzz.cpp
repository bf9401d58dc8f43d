// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target of logpull's MSP reply decoder. The first byte picks the size of the
// reads the stream arrives in and whether a silence follows each read that ends inside
// a frame (the reader then drops the partial frame); the rest is the stream. Every
// message handed out must be the v1 or v2 reply frame, re-encoded here from the
// protocol, that ends at the byte that completed it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "msp_decoder.hpp"

namespace {

uint8_t crc8_step(uint8_t crc, uint8_t b) {
  crc ^= b;
  for (int i = 0; i < 8; ++i)
    crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0xD5 : crc << 1);
  return crc;
}

std::vector<uint8_t> frame_v1(const logpull::SChan& m) {
  std::vector<uint8_t> f{'$', 'M', static_cast<uint8_t>(m.ok ? '>' : '!'),
                         static_cast<uint8_t>(m.len), static_cast<uint8_t>(m.cmd)};
  uint8_t x = f[3] ^ f[4];
  for (uint8_t b : m.data) {
    f.push_back(b);
    x ^= b;
  }
  f.push_back(x);
  return f;
}

// `flag` is whatever the frame carried: it is checked but not kept.
std::vector<uint8_t> frame_v2(const logpull::SChan& m, uint8_t flag) {
  std::vector<uint8_t> f{'$',
                         'X',
                         static_cast<uint8_t>(m.ok ? '>' : '!'),
                         flag,
                         static_cast<uint8_t>(m.cmd),
                         static_cast<uint8_t>(m.cmd >> 8),
                         static_cast<uint8_t>(m.len),
                         static_cast<uint8_t>(m.len >> 8)};
  f.insert(f.end(), m.data.begin(), m.data.end());
  uint8_t crc = 0;
  for (size_t i = 3; i < f.size(); ++i) crc = crc8_step(crc, f[i]);
  f.push_back(crc);
  return f;
}

// The bytes of `in` that end at `last` equal `f`.
bool ends_with(const uint8_t* in, size_t last, const std::vector<uint8_t>& f) {
  return f.size() <= last + 1 && std::memcmp(in + last + 1 - f.size(), f.data(), f.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t chunk = (data[0] & 0x7f) + 1;
  const bool gaps = data[0] & 0x80;
  const uint8_t* in = data + 1;
  const size_t n = size - 1;

  logpull::MSPDecoder dec;
  for (size_t i = 0; i < n; ++i) {
    switch (dec.feed(in[i])) {
      case logpull::MSPDecoder::Outcome::message: {
        logpull::SChan m = dec.take();
        if (m.data.size() != m.len) std::abort();
        const size_t v2_size = m.len + 9u;
        bool v1 = m.cmd < 256 && m.len < 256 && ends_with(in, i, frame_v1(m));
        bool v2 = v2_size <= i + 1 && ends_with(in, i, frame_v2(m, in[i + 1 - v2_size + 3]));
        if (!v1 && !v2) std::abort();
        break;
      }
      case logpull::MSPDecoder::Outcome::bad_checksum:
      case logpull::MSPDecoder::Outcome::more: break;
    }
    if (gaps && (i + 1) % chunk == 0 && dec.in_frame()) dec.reset();
  }
  return 0;
}
