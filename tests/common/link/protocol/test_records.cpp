// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"

namespace {

// Gives every field a distinct value with all its bytes set, negative for signed ones,
// so a swapped, dropped or mis-sized field shows in the bytes.
template <class R>
R patterned() {
  // Value-initialised, so anything that fields does not visit stays at its default.
  R r{};
  unsigned n = 1;
  // The counter is captured by reference so that it carries on from one field to the next.
  R::fields(r, [&n](auto& f) {
    using T = std::remove_cvref_t<decltype(f)>;
    if constexpr (std::is_same_v<T, float>) {
      f = -1.25f * static_cast<float>(n);
    } else if constexpr (std::is_integral_v<T>) {
      uint64_t v = 0;
      // Fills the value byte by byte from the low end, with the top bit set in each. A two-byte
      // first field has n = 1 and gets 0x81 and 0x82, so it is 0x8281, or -32127 if signed.
      for (size_t i = 0; i < sizeof(T); i++) v |= static_cast<uint64_t>(0x80 | (n + i)) << (8 * i);
      f = static_cast<T>(v);
    } else {
      // What is left is taken to be a byte array, which gets consecutive numbers.
      for (auto& b : f) b = static_cast<uint8_t>(n++);
    }
    // A step of 16 is wider than the largest integer, so the byte runs of neighbouring fields do
    // not overlap: the second field starts at 0x91.
    n += 16;
  });
  return r;
}

// The fields as raw bytes, in order, for comparing two records.
template <class R>
std::vector<uint8_t> field_image(const R& r) {
  std::vector<uint8_t> out;
  R::fields(r, [&out](const auto& f) {
    // Copying field by field leaves out any padding between them, and floats are compared by their
    // bits rather than by value. The image is in host byte order, so it is good only for comparing
    // records, not as wire data.
    auto p = reinterpret_cast<const uint8_t*>(&f);
    out.insert(out.end(), p, p + sizeof f);
  });
  return out;
}

// Empty on purpose: it only carries the type parameter. A new record gets both tests below once it
// is added to AllRecords.
template <class R>
class RecordRoundTrip : public ::testing::Test {};

using AllRecords =
    ::testing::Types<MSP_IDENT, MSP_STATUS, MSP_MISC, MSP_ALTITUDE, MSP_RAW_GPS, MSP_ATTITUDE,
                     MSP_WP, MSP_NAV_STATUS, MSP_NAV_CONFIG, MSP_RC_TUNING, MSP_RADIO, MSP_COMP_GPS,
                     MSP_ANALOG, MSP_NAV_POSHOLD, MSP_FW_CONFIG, CF_MODE_RANGES, MSP_WP_GETINFO,
                     MSP_GPSSTATISTICS, MSP_SAFEHOME, LTM_GFRAME, LTM_AFRAME, LTM_SFRAME,
                     LTM_OFRAME, LTM_XFRAME, MavMAVLINK_HEARTBEAT, MavMAVLINK_SYS_STATUS,
                     MavMAVLINK_GPS_RAW_INT, MavMAVLINK_GPS_GLOBAL_INT, MavMAVLINK_ATTITUDE,
                     MavMAVLINK_RC_CHANNELS, MavMAVLINK_GPS_GLOBAL_ORIGIN, MavMAVLINK_VFR_HUD>;
TYPED_TEST_SUITE(RecordRoundTrip, AllRecords);

TYPED_TEST(RecordRoundTrip, WriterAndReaderAgree) {
  const TypeParam r = patterned<TypeParam>();
  auto bytes = sede::write(r);
  // Fatal, so a wrong size is reported by itself before the contents are compared.
  ASSERT_EQ(bytes.size(), TypeParam::wire_size);
  auto back = sede::read<TypeParam>(bytes);
  EXPECT_EQ(field_image(back), field_image(r));
  EXPECT_EQ(sede::write(back), bytes);
}

TYPED_TEST(RecordRoundTrip, ShortPayloadsZeroExtend) {
  const TypeParam r = patterned<TypeParam>();
  auto bytes = sede::write(r);
  // Every cut length reads the same as the full payload with its tail zeroed.
  for (size_t cut = 0; cut < bytes.size(); cut++) {
    // The cut starts at 0, so an empty payload is covered too and must read as all zeros.
    std::vector<uint8_t> padded(bytes.begin(), bytes.begin() + cut);
    padded.resize(bytes.size(), 0);
    // Passes the full buffer with a shorter length. The bytes past the cut are still the real
    // ones, so a reader that ignored the length would be caught.
    auto from_short = sede::read<TypeParam>(bytes.data(), cut);
    EXPECT_EQ(sede::write(from_short), padded) << "cut at " << cut;
  }
  // Extra bytes after the record are ignored.
  bytes.push_back(0xAA);
  EXPECT_EQ(field_image(sede::read<TypeParam>(bytes)), field_image(r));
}

// A round trip cannot notice a layout mistake shared by reader and writer, so this compares with
// literal bytes. They are little-endian: lat 515000001 is 0x1EB246C1 and is sent as C1 46 B2 1E,
// and p1 = -2 is sent as FE FF.
TEST(MspRecords, WaypointWireLayout) {
  MSP_WP wp;
  wp.wp_no = 3;
  wp.action = 1;
  wp.lat = 515000001;
  wp.lon = -1000001;
  wp.alt = 12345;
  wp.p1 = -2;
  wp.p2 = 300;
  wp.p3 = 0;
  wp.flag = 165;
  const std::vector<uint8_t> want = {3,    1,    0xC1, 0x46, 0xB2, 0x1E, 0xBF,
                                     0xBD, 0xF0, 0xFF, 0x39, 0x30, 0x00, 0x00,
                                     0xFE, 0xFF, 0x2C, 0x01, 0x00, 0x00, 165};
  EXPECT_EQ(sede::write(wp), want);
}

TEST(MspRecords, RawGpsWithAndWithoutHdop) {
  MSP_RAW_GPS g;
  g.fix = 2;
  g.numsat = 11;
  g.lat = 515000000;
  g.lon = -1000000;
  g.alt = 120;
  g.speed = 1000;
  g.course = 900;
  g.hdop = 150;
  auto full = sede::write(g);
  ASSERT_EQ(full.size(), 18u);
  // The short form stops before hdop, so course is still read and hdop becomes 0.
  auto old = sede::read<MSP_RAW_GPS>(full.data(), MSP_RAW_GPS::short_size);
  EXPECT_EQ(old.course, 900);
  EXPECT_EQ(old.hdop, 0);
  EXPECT_EQ(sede::read<MSP_RAW_GPS>(full).hdop, 150);
}

TEST(MspRecords, StatusFieldsFromBytes) {
  // Little-endian again: E8 03 is 1000, 0F 80 is 0x800F, and 01 00 00 40 is 0x40000001.
  const uint8_t b[] = {0xE8, 0x03, 0x02, 0x00, 0x0F, 0x80, 0x01, 0x00, 0x00, 0x40, 0x02};
  auto st = sede::read<MSP_STATUS>(b, sizeof b);
  EXPECT_EQ(st.cycle_time, 1000);
  EXPECT_EQ(st.i2c_errors, 2);
  EXPECT_EQ(st.sensors, 0x800F);
  EXPECT_EQ(st.flags, 0x40000001u);
  EXPECT_EQ(st.current_set, 2);
}

TEST(LtmRecords, FrameBitFields) {
  // The last byte is 13 * 4 + 3 = 55: the two low bits set both flags, and 55 >> 2 = 13 is the
  // mode.
  const uint8_t s[] = {0xE8, 0x2E, 0x64, 0x00, 0xC8, 0x0A, (13 << 2) | 3};
  auto sf = sede::read<LTM_SFRAME>(s, sizeof s);
  EXPECT_EQ(sf.vbat, 12008);
  EXPECT_EQ(sf.vcurr, 100);
  EXPECT_TRUE(sf.armed());
  EXPECT_TRUE(sf.failsafe());
  EXPECT_EQ(sf.mode(), MSPLTM::rth);

  LTM_GFRAME g;
  // Packed the same way: 51 & 3 = 3 is the fix and 51 >> 2 = 12 the satellites.
  g.sats = (12 << 2) | 3;
  EXPECT_EQ(g.fix_type(), 3);
  EXPECT_EQ(g.satellites(), 12);
}

TEST(LtmRecords, NFrameFillsNavStatus) {
  // Six different values, so two swapped fields would show.
  const uint8_t n[] = {1, 5, 2, 7, 3, 200};
  auto ns = ltm::read_nframe(n);
  EXPECT_EQ(ns.gps_mode, 1);
  EXPECT_EQ(ns.nav_state, 5);
  EXPECT_EQ(ns.action, 2);
  EXPECT_EQ(ns.wp_number, 7);
  EXPECT_EQ(ns.nav_error, 3);
  EXPECT_EQ(ns.target_bearing, 200);
  EXPECT_EQ(ltm::write_nframe(ns), std::vector<uint8_t>(std::begin(n), std::end(n)));

  // Four bytes reach as far as wp_number; the two fields after it read as zero.
  auto shortn = ltm::read_nframe(std::span<const uint8_t>(n, 4));
  EXPECT_EQ(shortn.wp_number, 7);
  EXPECT_EQ(shortn.nav_error, 0);
  EXPECT_EQ(shortn.target_bearing, 0);
  // The checksum is the XOR of the payload bytes, 202 here.
  EXPECT_EQ(ltm::checksum(n), 1 ^ 5 ^ 2 ^ 7 ^ 3 ^ 200);
}

}  // namespace
