// SPDX-License-Identifier: GPL-3.0-or-later
// The test frame encoder against published check values and hand-written frames, so the
// decoder tests rest on known ground.
#include <gtest/gtest.h>

#include <string_view>

#include "frame_encoder.hpp"

namespace fe = frame_encoder;
using fe::Bytes;

namespace {
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
}  // namespace

TEST(FrameEncoder, ChecksumCheckValues) {
  EXPECT_EQ(fe::crc8_dvb_s2(text("123456789")), 0xBC);
  EXPECT_EQ(fe::crc16_mcrf4xx(text("123456789")), 0x6F91);
  // 0x10 0x10 0x02 0x01 sums to 0x23.
  EXPECT_EQ(fe::sport_crc(Bytes{0x10, 0x10, 0x02, 0x01, 0, 0, 0}), 0xDC);
  // Carries fold back in: 0xFF + 0x02 = 0x101 -> 0x02.
  EXPECT_EQ(fe::sport_crc(Bytes{0xFF, 0x02}), 0xFD);
}

TEST(FrameEncoder, HandWrittenFrames) {
  EXPECT_EQ(fe::ltm('x', Bytes{0x05}), (Bytes{'$', 'T', 'x', 0x05, 0x05}));
  EXPECT_EQ(fe::msp_v2('<', 0x0064, {}),
            (Bytes{'$', 'X', '<', 0, 0x64, 0, 0, 0, fe::crc8_dvb_s2(Bytes{0, 0x64, 0, 0, 0})}));
  EXPECT_EQ(fe::crsf(0x07, Bytes{0x00, 0x10}),
            (Bytes{0xEA, 0x04, 0x07, 0x00, 0x10, fe::crc8_dvb_s2(Bytes{0x07, 0x00, 0x10})}));
  EXPECT_EQ(fe::mpm(8, Bytes{1, 2, 3, 4}), (Bytes{'M', 'P', 8, 4, 1, 2, 3, 4}));
  // A HEARTBEAT as the MAVLink project's C library sends it (v1, sequence 0, 255/0).
  const Bytes hb = fe::mavlink_v1({0, 255, 0}, 0, Bytes{0, 0, 0, 0, 6, 8, 0, 0, 3}, 50);
  EXPECT_EQ(hb.size(), 17u);
  EXPECT_EQ(Bytes(hb.begin(), hb.begin() + 6), (Bytes{0xFE, 9, 0, 255, 0, 0}));
}

TEST(FrameEncoder, SmartPortStuffing) {
  const Bytes f = fe::sport(0x98, 0x7E10, 0x7D);
  // 0x7E 0x98 0x10, id 0x10 0x7E -> 0x10 0x7D 0x5E, value 0x7D -> 0x7D 0x5D ...
  ASSERT_GE(f.size(), 10u);
  EXPECT_EQ(Bytes(f.begin(), f.begin() + 9),
            (Bytes{0x7E, 0x98, 0x10, 0x10, 0x7D, 0x5E, 0x7D, 0x5D, 0x00}));
  EXPECT_EQ(fe::sport_payload(0x98, 0x7E10, 0x7D).size(), 9u);
}

TEST(FrameEncoder, MavlinkV2TrimsTrailingZerosButKeepsOneByte) {
  const Bytes f = fe::mavlink_v2({}, 0, Bytes{5, 0, 0, 0}, 50);
  EXPECT_EQ(f[1], 1);
  EXPECT_EQ(fe::mavlink_v2({}, 0, Bytes(9, 0), 50)[1], 1);
  EXPECT_EQ(fe::mavlink_v2({}, 0, Bytes{5, 0, 0, 0}, 50, false)[1], 4);
}
