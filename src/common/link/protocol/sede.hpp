// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian readers and writers for MSP, LTM and MAVLink payloads.
//
// The raw functions work on a byte position and return the position just after the
// value, so calls chain along a payload; they do not check bounds, the caller sizes the
// buffer. `sede::Reader` is the bounds-checked form: it reads over (pointer, length) and
// any byte past the end reads as zero, which is also how a MAVLink v2 payload shortened
// by trailing zeros must be read. `sede::Writer` appends to a growing byte vector.
//
// Payload records describe their wire fields once, in order, through a static
// `fields(self, f)` template; `sede::read<R>` and `sede::write` fill and build them
// from that list, so the reader and the writer of a record can never disagree.
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace sede {

// ---- raw position-based readers (no bounds check) ----

inline const uint8_t* deserialise_u16(const uint8_t* p, uint16_t* out = nullptr) {
  if (out) *out = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return p + 2;
}

inline const uint8_t* deserialise_i16(const uint8_t* p, int16_t* out = nullptr) {
  if (out) *out = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  return p + 2;
}

inline const uint8_t* deserialise_u32(const uint8_t* p, uint32_t* out = nullptr) {
  if (out)
    *out = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return p + 4;
}

inline const uint8_t* deserialise_i32(const uint8_t* p, int32_t* out = nullptr) {
  if (out) {
    uint32_t u;
    deserialise_u32(p, &u);
    *out = static_cast<int32_t>(u);
  }
  return p + 4;
}

inline const uint8_t* deserialise_u64(const uint8_t* p, uint64_t* out = nullptr) {
  if (out) {
    uint32_t lo, hi;
    deserialise_u32(p, &lo);
    deserialise_u32(p + 4, &hi);
    *out = static_cast<uint64_t>(lo) | (static_cast<uint64_t>(hi) << 32);
  }
  return p + 8;
}

inline const uint8_t* deserialise_f32(const uint8_t* p, float* out = nullptr) {
  if (out) {
    uint32_t u;
    deserialise_u32(p, &u);
    *out = std::bit_cast<float>(u);
  }
  return p + 4;
}

// ---- raw position-based writers (no bounds check) ----

inline uint8_t* serialise_u16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return p + 2;
}

inline uint8_t* serialise_i16(uint8_t* p, int32_t v) {
  return serialise_u16(p, static_cast<uint32_t>(v));
}

inline uint8_t* serialise_u32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
  return p + 4;
}

inline uint8_t* serialise_i32(uint8_t* p, int32_t v) {
  return serialise_u32(p, static_cast<uint32_t>(v));
}

inline uint8_t* serialise_u64(uint8_t* p, uint64_t v) {
  serialise_u32(p, static_cast<uint32_t>(v));
  return serialise_u32(p + 4, static_cast<uint32_t>(v >> 32));
}

inline uint8_t* serialise_f32(uint8_t* p, float v) {
  return serialise_u32(p, std::bit_cast<uint32_t>(v));
}

// Field types a payload record may hold: the wire width is the type's width.
template <typename T>
concept WireScalar = (std::integral<T> && !std::same_as<T, bool>) || std::same_as<T, float>;

// ---- bounds-checked cursor ----

class Reader {
 public:
  Reader(const uint8_t* data, size_t len) : data_(data), len_(data ? len : 0) {}
  explicit Reader(std::span<const uint8_t> bytes) : Reader(bytes.data(), bytes.size()) {}

  // Reads sizeof(T) bytes little-endian; bytes past the end read as zero.
  template <WireScalar T>
  T get() {
    uint64_t u = 0;
    for (size_t i = 0; i < sizeof(T); i++) u |= static_cast<uint64_t>(byte_at(pos_ + i)) << (8 * i);
    pos_ += sizeof(T);
    if constexpr (std::same_as<T, float>)
      return std::bit_cast<float>(static_cast<uint32_t>(u));
    else
      return static_cast<T>(static_cast<std::make_unsigned_t<T>>(u));
  }

  template <WireScalar T>
  void get(T& out) {
    out = get<T>();
  }

  template <size_t N>
  void get(std::array<uint8_t, N>& out) {
    for (auto& b : out) b = get<uint8_t>();
  }

  uint8_t u8() { return get<uint8_t>(); }
  int8_t i8() { return get<int8_t>(); }
  uint16_t u16() { return get<uint16_t>(); }
  int16_t i16() { return get<int16_t>(); }
  uint32_t u32() { return get<uint32_t>(); }
  int32_t i32() { return get<int32_t>(); }
  uint64_t u64() { return get<uint64_t>(); }
  float f32() { return get<float>(); }

  void skip(size_t n) { pos_ += n; }
  // Bytes consumed so far (may run past the length after a short read).
  size_t pos() const { return pos_; }
  size_t size() const { return len_; }
  size_t remaining() const { return pos_ < len_ ? len_ - pos_ : 0; }
  // True once any read went past the end of the data.
  bool short_read() const { return pos_ > len_; }

 private:
  uint8_t byte_at(size_t i) const { return i < len_ ? data_[i] : 0; }

  const uint8_t* data_;
  size_t len_;
  size_t pos_ = 0;
};

// ---- growing writer ----

class Writer {
 public:
  Writer() = default;
  explicit Writer(size_t reserve) { bytes_.reserve(reserve); }

  template <WireScalar T>
  void put(T v) {
    uint64_t u;
    if constexpr (std::same_as<T, float>)
      u = std::bit_cast<uint32_t>(v);
    else
      u = static_cast<std::make_unsigned_t<T>>(v);
    for (size_t i = 0; i < sizeof(T); i++) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }

  template <size_t N>
  void put(const std::array<uint8_t, N>& a) {
    bytes_.insert(bytes_.end(), a.begin(), a.end());
  }

  void put_bytes(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// ---- records ----

// A payload record: a plain struct with `wire_size` and a static
// `template <class S, class F> static constexpr void fields(S& s, F&& f)` that calls f on
// each wire field in order.
template <typename R>
concept Record = requires(R& r) {
  { R::wire_size } -> std::convertible_to<size_t>;
  R::fields(r, [](auto&) {});
};

namespace detail {
template <typename T>
struct FieldWidth {
  static constexpr size_t value = sizeof(T);
};
template <size_t N>
struct FieldWidth<std::array<uint8_t, N>> {
  static constexpr size_t value = N;
};
}  // namespace detail

// The sum of the widths of a record's fields; checked against wire_size at compile time.
template <Record R>
constexpr size_t field_bytes() {
  R r{};
  size_t n = 0;
  R::fields(r, [&n](auto& f) { n += detail::FieldWidth<std::remove_cvref_t<decltype(f)>>::value; });
  return n;
}

// Fills a record from a payload; a short payload leaves the missing fields zero.
template <Record R>
R read(Reader& rd) {
  R r{};
  R::fields(r, [&rd](auto& f) { rd.get(f); });
  return r;
}

template <Record R>
R read(std::span<const uint8_t> payload) {
  Reader rd(payload);
  return read<R>(rd);
}

template <Record R>
R read(const uint8_t* data, size_t len) {
  Reader rd(data, len);
  return read<R>(rd);
}

template <Record R>
void write(Writer& w, const R& r) {
  R::fields(r, [&w](const auto& f) { w.put(f); });
}

// The record's full wire form, wire_size bytes.
template <Record R>
std::vector<uint8_t> write(const R& r) {
  Writer w(R::wire_size);
  write(w, r);
  return w.take();
}

}  // namespace sede
