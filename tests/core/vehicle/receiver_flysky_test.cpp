// SPDX-License-Identifier: GPL-3.0-or-later
// FlySky telemetry inside MPM frames through a real link on a pty: the status value (fix,
// satellites, HDOP, home fixed or armed, flight mode, failsafe) in INAV 7's reading and in
// the older one, speed, current, and a frame that does not decode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "link/protocol/flysky_decoder.hpp"
#include "link/protocol/msp_names.hpp"
#include "log_tail.hpp"
#include "receiver_rig.hpp"

using testsupport::LogTail;
using R = ReceiverTelemetry::Reading;

namespace {

constexpr uint8_t kVbat = 1, kStatus = 3, kHeading = 4, kCurr = 5, kLat1 = 11, kLon1 = 12,
                  kLat0 = 13, kLon0 = 14, kSpeed = 15;

void identify_other_firmware(ReceiverRig& rig) {
  rig.state().ident.variant_seen = true;
  rig.state().ident.inav = false;
}

// 50.9105 N 1.5270 W as hundredths and then the rest in 1e-6 degree.
bool status_and_position(ReceiverRig& rig, uint16_t status) {
  return rig.flysky(80, {{kStatus, status},
                         {kLat0, 5091},
                         {kLat1, 500},
                         {kLon0, static_cast<uint16_t>(-152)},
                         {kLon1, static_cast<uint16_t>(-7000)}});
}

TEST(Flysky, StatusValue) {
  struct Case {
    uint16_t status;
    R reading;
    uint8_t sats;
    uint8_t fix;
    int hdop;
    bool armed;
    uint8_t mode;
    bool failsafe;
  };
  const Case cases[] = {
      {8245, R::LEGACY, 8, 2, 41, false, 8, false},  // the Part's edge case
      {8245, R::INAV7, 8, 2, 41, false, 8, false},
      {8835, R::LEGACY, 8, 3, 31, true, 8, false},   // 500 read as armed
      {8835, R::INAV7, 8, 3, 31, false, 8, false},   // 500 is the home fixed
      {6145, R::INAV7, 6, 0, 41, false, 8, false},   // fix digit 1: no fix
      {6145, R::LEGACY, 6, 1, 41, false, 8, false},  //
      {9339, R::INAV7, 9, 3, 31, false, 0, true},    // units 9: failsafe
      {9331, R::INAV7, 9, 3, 31, false, 1, false},
      {9337, R::INAV7, 9, 3, 31, false, 13, false},
      {9330, R::INAV7, 9, 3, 31, false, 0, false},  // units 0: no mode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + (c.reading == R::INAV7 ? " inav7" : " older"));
    ReceiverRig rig;
    if (c.reading == R::LEGACY) identify_other_firmware(rig);
    LogTail log;
    ASSERT_TRUE(status_and_position(rig, c.status));
    EXPECT_EQ(rig.flight().nsats, c.sats);
    EXPECT_EQ(rig.flight().gps_fix, c.fix);
    EXPECT_EQ(GPSInfo::get_fix(), c.fix);
    if (c.fix != 0) {
      EXPECT_EQ(rig.flight().hdop, c.hdop * 100);
    }
    EXPECT_EQ(rig.flight().armed, c.armed);
    EXPECT_EQ(rig.fmode(), msp::ltm_mode(c.mode));
    EXPECT_EQ(rig.flight().failsafe, c.failsafe);
    EXPECT_EQ(log.lines_with("Failsafe asserted").size(), c.failsafe ? 1u : 0u);
    EXPECT_NEAR(GPSInfo::get_lat(), 50.9105, 1e-7);
    EXPECT_NEAR(GPSInfo::get_lon(), -1.527, 1e-7);
  }
}

TEST(Flysky, HomeFixedIsNotArming) {
  {
    SCOPED_TRACE("inav7");
    ReceiverRig rig;
    LogTail log;
    // A craft on the bench: INAV fixes its home as soon as the GPS has a position.
    ASSERT_TRUE(status_and_position(rig, 8835));
    ASSERT_TRUE(status_and_position(rig, 8835));
    EXPECT_FALSE(rig.flight().armed);
    EXPECT_FALSE(rig.flight().home_known);
    EXPECT_TRUE(log.lines_with("Craft is armed").empty());
    // Nor is a GPS-less craft kept from anything: no 500, no change.
    ASSERT_TRUE(status_and_position(rig, 335));
    EXPECT_FALSE(rig.flight().armed);
  }
  {
    SCOPED_TRACE("inav7, armed as another source reported");
    ReceiverRig rig;
    rig.flight().armed = true;
    ASSERT_TRUE(status_and_position(rig, 8335));
    EXPECT_FALSE(rig.flight().home_known) << "the controller has not fixed its home yet";
    ASSERT_TRUE(status_and_position(rig, 8835));
    EXPECT_TRUE(rig.flight().home_known);
    EXPECT_NEAR(rig.flight().home.lat, 50.9105, 1e-7);
    EXPECT_TRUE(rig.flight().armed) << "nor does the status disarm";
  }
  {
    SCOPED_TRACE("older");
    ReceiverRig rig;
    identify_other_firmware(rig);
    ASSERT_TRUE(status_and_position(rig, 8835));
    EXPECT_TRUE(rig.flight().armed);
    ASSERT_TRUE(status_and_position(rig, 8835));
    EXPECT_TRUE(rig.flight().home_known);
    EXPECT_NEAR(rig.flight().home.lat, 50.9105, 1e-7);
  }
}

TEST(Flysky, SpeedByReading) {
  struct Case {
    R reading;
    double mps;
  };
  // 1000: INAV's 100.0 km/h (0.1 km/h steps); the older reading took km/h in whole m/s.
  for (const Case c : {Case{R::INAV7, 1000 / 36.0}, Case{R::LEGACY, 277.0}}) {
    ReceiverRig rig;
    if (c.reading == R::LEGACY) identify_other_firmware(rig);
    ASSERT_TRUE(rig.flysky(80, {{kStatus, 8335}, {kSpeed, 1000}, {kHeading, 27000}}));
    EXPECT_NEAR(GPSInfo::get_spd(), c.mps, 0.005);
    EXPECT_EQ(rig.flight().heading, 270);
  }
}

TEST(Flysky, CurrentKeepsItsHundredths) {
  ReceiverRig rig;
  // The first voltage of a connection fixes the cells and starts the current afresh.
  ASSERT_TRUE(rig.flysky(80, {{kVbat, 1680}, {kCurr, 1200}}));
  ASSERT_TRUE(rig.flysky(80, {{kVbat, 1680}, {kCurr, 1234}}));
  EXPECT_EQ(rig.state().battery.curr.centi_amps, 1234);
  EXPECT_EQ(rig.flight().odo.amps, 1234);
  EXPECT_EQ(rig.state().battery.cells, 4);
}

TEST(Flysky, AFrameThatDoesNotDecodeChangesNothing) {
  ReceiverRig rig;
  ASSERT_TRUE(rig.flysky(80, {{kVbat, 1680}}));
  const auto before = rig.calls().entries().size();
  // A frame whose first entry ends the list, after a reset record.
  frame_encoder::Bytes empty(29, 0);
  empty[0] = 77;
  empty[1] = 0xFF;
  const unsigned want = rig.flysky_count + 1;
  rig.pty.send(frame_encoder::mpm(6, empty));
  ASSERT_TRUE(rig.h.run_until([&] { return rig.flysky_count >= want; }));
  EXPECT_EQ(rig.calls().entries().size(), before) << rig.calls().text();
  // Still not reset: the record keeps the RSSI the failed frame put there.
  EXPECT_EQ(flysky::decoder().telem().rssi, 77);
  EXPECT_EQ(flysky::decoder().telem().mask, 0);
}

}  // namespace

namespace {

// An empty home takes the CRSF position only while this link has reported CRSF, never one
// an earlier link left behind.
TEST(Flysky, AnEmptyHomeTakesOnlyThisLinksCrsfPosition) {
  ReceiverRig rig;
  frame_encoder::Bytes gps = {0x1E, 0x56, 0xB9, 0x40, 0xFF, 0x16, 0x8A, 0x60,  // 50.9 -1.53
                              0,    0,    0,    0,    0x03, 0xE8, 9};
  ASSERT_TRUE(rig.crsf(0x02, gps));
  ASSERT_TRUE(rig.flysky(80, {{kStatus, 9331}}));
  EXPECT_NEAR(rig.flight().app_home.lat, 50.9, 1e-6);
  EXPECT_NEAR(rig.flight().app_home.lon, -1.53, 1e-6);

  rig.h.core.connect_serial();  // down
  rig.h.core.connect_serial();  // and up again
  ASSERT_FALSE(rig.state().link.crsf_seen);
  ASSERT_TRUE(rig.flysky(80, {{kStatus, 9331}}));
  EXPECT_EQ(rig.flight().app_home.lat, 0.0);
  EXPECT_EQ(rig.flight().app_home.lon, 0.0);
}

}  // namespace

namespace {

// A frame with the status and the home direction refreshes the maxima with the home range;
// the distance flown in it is counted once, not again.
TEST(Flysky, TheDistanceFlownIsCountedOnce) {
  ReceiverRig rig;
  identify_other_firmware(rig);  // the older reading arms from the status
  auto frame = [&](uint16_t lat1) {
    return rig.flysky(80, {{kStatus, 8835},
                           {kSpeed, 36},
                           {kLat0, 5091},
                           {kLat1, lat1},
                           {kLon0, static_cast<uint16_t>(-152)},
                           {kLon1, static_cast<uint16_t>(-7000)},
                           {7, 180}});
  };
  ASSERT_TRUE(frame(500));
  ASSERT_TRUE(rig.flight().armed);
  ASSERT_TRUE(frame(500));
  const double before = rig.flight().odo.distance;
  ASSERT_TRUE(frame(1400));  // 0.0009° north
  const double metres =
      geo::csedist(50.9105, -1.527, 50.9114, -1.527).distance * geo::METRES_PER_NM;
  EXPECT_NEAR(rig.flight().odo.distance - before, metres, 0.5);
  EXPECT_GT(metres, 99.0);
}

}  // namespace
