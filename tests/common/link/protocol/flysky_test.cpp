// SPDX-License-Identifier: GPL-3.0-or-later
// The FlySky telemetry decoder: each sensor's rule, the position sums, full frames, the
// every-hundredth printout, and a frame on its way from an MPM stream.
#include <gtest/gtest.h>

#include "link/protocol/flysky_decoder.hpp"
#include "output_capture.hpp"
#include "recorder.hpp"

namespace fe = frame_encoder;
using dectest::Bytes;

TEST(Flysky, VoltageEntryThenEndMarker) {
  FlyskyDecoder d;
  const Bytes frame = {50, 0x00, 1, 0xE8, 0x03, 0xFF, 0, 0, 0};
  EXPECT_TRUE(d.decode(frame));
  EXPECT_DOUBLE_EQ(d.telem().vbat, 10.0);
  EXPECT_EQ(d.telem().rssi, 50);
  EXPECT_EQ(d.telem().mask, 0x2);
}

TEST(Flysky, EachSensorRule) {
  FlyskyDecoder d;
  ASSERT_TRUE(d.decode(fe::flysky(
      77, {{3, 8245}, {4, 1299}, {5, 1234}, {6, 12345}, {7, 270}, {8, 1500}, {9, 0xFFF6}})));
  ASSERT_TRUE(d.decode(fe::flysky(
      78, {{10, 0xFFFE}, {15, 36}, {13, 5150}, {11, 1234}, {14, 0xFFFF}, {12, 0xFFFE}, {42, 9}})));
  const auto& t = d.telem();
  EXPECT_EQ(t.status, 8245);
  EXPECT_EQ(t.heading, 12);
  EXPECT_DOUBLE_EQ(t.curr, 12.34);
  EXPECT_EQ(t.alt, 123);
  EXPECT_EQ(t.homedirn, 270);
  EXPECT_EQ(t.homedist, 1500);
  EXPECT_EQ(t.cog, -10);
  EXPECT_EQ(t.galt, -2);
  EXPECT_DOUBLE_EQ(t.speed, 10.0);
  EXPECT_EQ(t.lat, 515012340);  // 51.501234 degrees
  EXPECT_EQ(t.lon, -100000 - 20);
  EXPECT_EQ(t.rssi, 78);
  // Bits of every id seen, the unknown 42 (42 & 31 = 10) included.
  EXPECT_EQ(t.mask, (1 << 3) | (1 << 4) | (1 << 5) | (1 << 6) | (1 << 7) | (1 << 8) | (1 << 9) |
                        (1 << 10) | (1 << 15) | (1 << 13) | (1 << 11) | (1 << 14) | (1 << 12));
}

TEST(Flysky, AltitudeIsSignedCentimetres) {
  for (const auto& [raw, metres] :
       {std::pair<uint16_t, int>{0xFF9C, -1}, {0x8000, -327}, {0x7FFF, 327}, {0xFFFF, 0}}) {
    FlyskyDecoder d;
    ASSERT_TRUE(d.decode(fe::flysky(20, {{6, raw}})));
    EXPECT_EQ(d.telem().alt, metres) << raw;
  }
}

TEST(Flysky, EmptyFrameDependsOnWhatWasNotReset) {
  FlyskyDecoder d;
  const Bytes empty = {20, 0xFF, 0, 0, 0};
  EXPECT_FALSE(d.decode(empty));
  ASSERT_TRUE(d.decode(fe::flysky(20, {{1, 100}})));
  EXPECT_TRUE(d.decode(empty));
  d.reset();
  EXPECT_FALSE(d.decode(empty));
  // An entry whose sensor id is 0xFF also ends the list.
  EXPECT_FALSE(d.decode(Bytes{20, 0x00, 0xFF, 1, 0}));
}

TEST(Flysky, FullFrameCountsAsDecodedSoItsSumsAreReset) {
  FlyskyDecoder d;
  const Bytes full =
      fe::flysky(30, {{13, 5150}, {11, 1234}, {14, 10}, {12, 0}, {1, 1110}, {3, 8245}, {15, 36}});
  ASSERT_EQ(full.size(), 29u);
  ASSERT_TRUE(d.decode(full));
  EXPECT_EQ(d.telem().lat, 515012340);
  // The handler reads and resets after every true result: the next frame starts afresh.
  d.reset();
  ASSERT_TRUE(d.decode(full));
  EXPECT_EQ(d.telem().lat, 515012340);
  EXPECT_EQ(d.telem().lon, 1000000);
}

// The entries reach 327.68 degrees, which is more than 32 bits of 1e-7 degree hold: such a
// frame decodes to what it says, never to a wrapped sum.
TEST(Flysky, PositionsPastThirtyTwoBitsDecodeToWhatTheFrameSays) {
  struct Case {
    const char* what;
    Bytes frame;
    int64_t lat, lon;
  } cases[] = {
      // Found by the fuzzer: LON0 25700 amid voltage, home and unknown entries.
      {"lon0 25700",
       {0x32, 0x00, 0x01, 0x00, 0x07, 0x24, 0x64, 0x64, 0x06, 0x07, 0x01, 0x58, 0x64, 0x06, 0x07,
        0x01, 0x58, 0x0d, 0x0e, 0x64, 0x64, 0x06, 0x07, 0x01, 0x58, 0x64, 0x06, 0x01, 0x58},
       0,
       2570000000},
      {"largest either way",
       fe::flysky(1, {{13, 0x7FFF}, {11, 0x7FFF}, {14, 0x8000}, {12, 0x8000}}), 3276700000 + 327670,
       -3276800000 - 327680},
      {"a part past 32 bits, the sum within",
       fe::flysky(1, {{13, 21475}, {11, static_cast<uint16_t>(-3000)}, {14, 0xFFFF}}), 2147470000,
       -100000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlyskyDecoder d;
    ASSERT_TRUE(d.decode(c.frame));
    EXPECT_EQ(d.telem().lat, c.lat);
    EXPECT_EQ(d.telem().lon, c.lon);
  }
  FlyskyDecoder d;
  ASSERT_TRUE(d.decode(cases[0].frame));
  EXPECT_NE(d.show_telem().find("\nlat: 0.000000 \nlon: 257.000000 \n"), std::string::npos);
}

TEST(Flysky, ShortFrameEndsWhereItEnds) {
  FlyskyDecoder d;
  EXPECT_FALSE(d.decode(Bytes{}));
  EXPECT_TRUE(d.decode(Bytes{9, 0, 1, 100, 0, 0, 3}));  // second entry cut off
  EXPECT_EQ(d.telem().mask, 0x2);
}

TEST(Flysky, PrintoutAndEveryHundredthReset) {
  FlyskyDecoder d;
  ASSERT_TRUE(d.decode(fe::flysky(66, {{3, 8245}, {1, 1110}, {13, 5150}, {11, 1234}})));
  EXPECT_EQ(d.show_telem(),
            "Status 8245, Mode AH (5) , nsat 8, fix 2, hdop 41, home false\n"
            "VBat: 11.10 V\nRSSI: 66 %\nAlt: 0 m\nHDirn: 0 deg\nHDist: 0 m\nCog: 0 deg\n"
            "Hdr: 0 deg\nlat: 51.501234 \nlon: 0.000000 \ngalt: 0 m\nspeed: 0.0 m/s\n");
  ASSERT_TRUE(d.decode(fe::flysky(66, {{3, 12599}})));
  EXPECT_NE(d.show_telem().find("Mode Failsafe (9) , nsat 12, fix 3, hdop 91, home true\n"),
            std::string::npos);

  auto printed = [&] {
    testsupport::StdoutCapture out;
    d.reset();
    return out.text();
  };
  EXPECT_NE(printed().find("Status 12599"), std::string::npos);  // the first call
  for (int i = 2; i <= 100; i++) EXPECT_EQ(printed(), "") << i;
  EXPECT_NE(printed().find("Status 0,"), std::string::npos);  // the 101st
  EXPECT_EQ(d.telem().mask, 0);
}

TEST(Flysky, FrameFromAnMpmStreamDecodes) {
  dectest::Rig r;
  r.dec.settings().auto_mpm = true;
  r.feed(fe::mpm(6, fe::flysky(44, {{1, 1260}, {4, 9000}})));
  const auto ev = r.rec.of(dectest::Event::Kind::FLYSKY);
  ASSERT_EQ(ev.size(), 1u);
  FlyskyDecoder d;
  ASSERT_TRUE(d.decode(ev[0].data));
  EXPECT_DOUBLE_EQ(d.telem().vbat, 12.6);
  EXPECT_EQ(d.telem().heading, 90);
  EXPECT_EQ(d.telem().rssi, 44);
}

TEST(Flysky, ProcessWideDecoder) {
  FLYSKYTelem t;
  ASSERT_TRUE(flysky::decode(fe::flysky(5, {{8, 321}})));
  flysky::get_telem(t);
  EXPECT_EQ(t.homedist, 321);
  {
    testsupport::StdoutCapture quiet;
    flysky::reset();
  }
  flysky::get_telem(t);
  EXPECT_EQ(t.homedist, 0);
}
