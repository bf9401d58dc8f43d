// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "link/protocol/sede.hpp"

namespace {

TEST(Sede, RawReadersAdvanceAndStoreOnlyWhenAsked) {
  const uint8_t b[] = {0x34, 0x12};
  uint16_t v = 0;
  EXPECT_EQ(sede::deserialise_u16(b, &v), b + 2);
  EXPECT_EQ(v, 0x1234);
  EXPECT_EQ(sede::deserialise_u16(b), b + 2);
  EXPECT_EQ(sede::deserialise_u16(b, nullptr), b + 2);
}

TEST(Sede, RawReadersOfEveryWidth) {
  const uint8_t b[] = {0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12};
  int16_t i16;
  int32_t i32;
  uint32_t u32;
  uint64_t u64;
  EXPECT_EQ(sede::deserialise_i16(b, &i16), b + 2);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(sede::deserialise_i32(b, &i32), b + 4);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(sede::deserialise_u32(b + 4, &u32), b + 8);
  EXPECT_EQ(u32, 0x12345678u);
  EXPECT_EQ(sede::deserialise_u64(b, &u64), b + 8);
  EXPECT_EQ(u64, 0x12345678FFFFFFFEull);

  // Chained along a payload.
  uint16_t a = 0, c = 0;
  const uint8_t* p = sede::deserialise_u16(b, &a);
  p = sede::deserialise_u16(p + 2, &c);
  EXPECT_EQ(p, b + 6);
  EXPECT_EQ(a, 0xFFFE);
  EXPECT_EQ(c, 0x5678);
}

TEST(Sede, RawWritersKeepTheLowBytes) {
  std::array<uint8_t, 12> b{};
  uint8_t* p = sede::serialise_u16(b.data(), 0x12345);
  EXPECT_EQ(p, b.data() + 2);
  EXPECT_EQ(b[0], 0x45);
  EXPECT_EQ(b[1], 0x23);
  p = sede::serialise_i16(p, -2);
  p = sede::serialise_u32(p, 0xA1B2C3D4);
  p = sede::serialise_i32(p, -1000000);
  EXPECT_EQ(p, b.data() + 12);
  const std::array<uint8_t, 12> want = {0x45, 0x23, 0xFE, 0xFF, 0xD4, 0xC3,
                                        0xB2, 0xA1, 0xC0, 0xBD, 0xF0, 0xFF};
  EXPECT_EQ(b, want);
}

TEST(Sede, FloatsTravelAsTheirBitPattern) {
  std::array<uint8_t, 4> b{};
  sede::serialise_f32(b.data(), 1.5f);
  EXPECT_EQ(b, (std::array<uint8_t, 4>{0x00, 0x00, 0xC0, 0x3F}));
  float f = 0;
  sede::deserialise_f32(b.data(), &f);
  EXPECT_EQ(f, 1.5f);
}

TEST(SedeReader, ReadsPastTheEndAsZero) {
  const uint8_t b[] = {0x01, 0x02, 0x03};
  sede::Reader rd(b, sizeof b);
  EXPECT_EQ(rd.u16(), 0x0201);
  EXPECT_FALSE(rd.short_read());
  // One byte left: it is the low byte, the missing one reads as zero.
  EXPECT_EQ(rd.u16(), 0x0003);
  EXPECT_TRUE(rd.short_read());
  EXPECT_EQ(rd.u32(), 0u);
  EXPECT_EQ(rd.i8(), 0);
  EXPECT_EQ(rd.remaining(), 0u);
  EXPECT_EQ(rd.pos(), 9u);
}

TEST(SedeReader, EmptyAndNullDataReadZero) {
  sede::Reader empty(nullptr, 42);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.u64(), 0u);
  EXPECT_EQ(empty.f32(), 0.0f);
  sede::Reader none(std::span<const uint8_t>{});
  EXPECT_EQ(none.i32(), 0);
}

TEST(SedeReader, SignedAndWideValues) {
  const uint8_t b[] = {0xFF, 0x80, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
  sede::Reader rd(b, sizeof b);
  EXPECT_EQ(rd.i8(), -1);
  EXPECT_EQ(rd.i16(), -128);
  EXPECT_EQ(rd.u64(), 0x0123456789ABCDEFull);
  EXPECT_FALSE(rd.short_read());
}

TEST(SedeWriter, MatchesTheRawWriters) {
  sede::Writer w;
  w.put<uint8_t>(7);
  w.put<int16_t>(-2);
  w.put<uint32_t>(0xA1B2C3D4);
  w.put<int8_t>(-128);
  w.put<uint64_t>(0x0102030405060708ull);
  w.put(std::array<uint8_t, 2>{9, 8});
  const std::vector<uint8_t> want = {7, 0xFE, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0x80, 8,
                                     7, 6,    5,    4,    3,    2,    1,    9,    8};
  EXPECT_EQ(w.bytes(), want);
}

}  // namespace
