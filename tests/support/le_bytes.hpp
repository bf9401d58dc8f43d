// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian payload writing and reading for the test support's own encoders and
// fakes, kept apart from the program's readers and writers so that a fault there cannot
// hide behind the same fault here.
//
// Reads past the end of a payload give zero bytes: MAVLink v2 senders cut trailing zeros,
// and a reader of a cut payload must see them as zero. Standard library only.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace le {

using Bytes = std::vector<uint8_t>;

class Writer {
 public:
  Writer& u8(uint32_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Writer& u16(uint32_t v) { return put(v, 2); }
  Writer& i16(int32_t v) { return put(static_cast<uint32_t>(v), 2); }
  Writer& u32(uint32_t v) { return put(v, 4); }
  Writer& i32(int32_t v) { return put(static_cast<uint32_t>(v), 4); }
  Writer& u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Writer& f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u32(bits);
  }
  // Exactly `width` bytes of the text: cut, or filled with `fill`.
  Writer& text(std::string_view s, size_t width, char fill = '\0') {
    for (size_t i = 0; i < width; ++i)
      out_.push_back(static_cast<uint8_t>(i < s.size() ? s[i] : fill));
    return *this;
  }
  Writer& text(std::string_view s) { return text(s, s.size()); }
  Writer& bytes(std::span<const uint8_t> b) {
    out_.insert(out_.end(), b.begin(), b.end());
    return *this;
  }

  const Bytes& data() const { return out_; }
  Bytes take() { return std::move(out_); }

 private:
  Writer& put(uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Bytes out_;
};

inline uint64_t get(std::span<const uint8_t> p, size_t off, int width) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i)
    if (off + i < p.size()) v |= static_cast<uint64_t>(p[off + i]) << (8 * i);
  return v;
}
inline uint8_t u8(std::span<const uint8_t> p, size_t off) {
  return static_cast<uint8_t>(get(p, off, 1));
}
inline uint16_t u16(std::span<const uint8_t> p, size_t off) {
  return static_cast<uint16_t>(get(p, off, 2));
}
inline int16_t i16(std::span<const uint8_t> p, size_t off) {
  return static_cast<int16_t>(get(p, off, 2));
}
inline uint32_t u32(std::span<const uint8_t> p, size_t off) {
  return static_cast<uint32_t>(get(p, off, 4));
}
inline int32_t i32(std::span<const uint8_t> p, size_t off) {
  return static_cast<int32_t>(get(p, off, 4));
}
inline uint64_t u64(std::span<const uint8_t> p, size_t off) { return get(p, off, 8); }
inline float f32(std::span<const uint8_t> p, size_t off) {
  uint32_t bits = u32(p, off);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace le
