// SPDX-License-Identifier: GPL-3.0-or-later
// The ground-station icon's follower: which fixes move the icon, a real gpsd fed by
// gpsfake moving it, one retry 60 s after each end, and no reader without a gpsd host.
#include "core/overlays/gcs_follower.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/geo.hpp"
#include "base/tovo_settings.hpp"
#include "gpsd_fake.hpp"
#include "main_loop.hpp"
#include "manual_timers.hpp"

namespace {

using M = GpsdReader::Mask;
using testsupport::pump_until;

// The coordinates are filled in whatever the bits say, so the tests show that moves_icon goes by
// the mode and the mask and not by the values.
GpsdReader::GpsdData fix(uint8_t mode, std::initializer_list<M> bits) {
  GpsdReader::GpsdData d;
  d.mode = mode;
  for (M b : bits) d.set(b);
  d.lat = 54.1;
  d.lon = -4.6;
  return d;
}

TEST(GcsFollower, OnlyAThreeDimensionalFixWithBothCoordinatesMoves) {
  EXPECT_TRUE(GcsFollower::moves_icon(fix(3, {M::TIME, M::FIX, M::LAT, M::LON})));
  EXPECT_FALSE(GcsFollower::moves_icon(fix(2, {M::TIME, M::FIX, M::LAT, M::LON})));
  EXPECT_FALSE(GcsFollower::moves_icon(fix(3, {M::TIME, M::FIX})))
      << "time alone would put the icon at 0°N 0°E";
  EXPECT_FALSE(GcsFollower::moves_icon(fix(3, {M::TIME, M::FIX, M::LAT})));
  EXPECT_FALSE(GcsFollower::moves_icon(GpsdReader::GpsdData{}));

  // The comparison is exact and needs both values to be 0: a position a billionth of a degree away
  // already counts as set.
  EXPECT_TRUE(GcsFollower::takes_default(0.0, 0.0));
  EXPECT_FALSE(GcsFollower::takes_default(0.0, 1e-9));
  EXPECT_FALSE(GcsFollower::takes_default(-1e-9, 0.0));
}

class GcsFollowerPeer : public testing::Test {
 protected:
  // tovo_conf is shared by the whole process, so each test gets a fresh one. The follower is a
  // local of the test body and is gone before TearDown resets the settings.
  void SetUp() override { tovo_conf = TovoSettings::create(); }
  void TearDown() override { tovo_conf.reset(); }
  ManualTimers timers;
  std::vector<geo::Position> moves;
  GcsFollower::Move record = [this](double lat, double lon) { moves.push_back({lat, lon}); };
};

TEST_F(GcsFollowerPeer, FollowsGpsdAndRetriesOnceAMinuteAfterItGoes) {
  auto gpsd =
      std::make_unique<GpsdFake>(std::string(MAP_FEEDS_FIXTURES) + "/gpsd-ground-station.nmea");
  ASSERT_TRUE(gpsd->running()) << "gpsfake did not start";
  tovo_conf->set_gpsdhost(std::string("127.0.0.1"));
  GcsFollower f(timers, "127.0.0.1", record, static_cast<uint16_t>(gpsd->port()));
  ASSERT_NE(f.reader(), nullptr);
  // The fixes arrive over a real socket, so the main loop has to turn until three moves are in; 30
  // s is only the upper limit.
  ASSERT_TRUE(pump_until([&] { return moves.size() >= 3; }, 30000)) << moves.size();
  for (const auto& p : moves) {
    EXPECT_GE(p.lat, 54.1234);
    EXPECT_LE(p.lat, 54.1258);
    EXPECT_LT(p.lon, -4.6);
  }
  EXPECT_FALSE(f.retry_pending());

  // The daemon goes: one retry waits for a minute, then fails and waits again.
  gpsd->stop();
  ASSERT_TRUE(pump_until([&] { return f.retry_pending(); }, 20000));
  // ManualTimers moves only when told to, so the minute costs no real time. One millisecond short
  // of kRetryMs the retry still waits; the last one starts it.
  timers.advance(GcsFollower::kRetryMs - 1);
  EXPECT_TRUE(f.retry_pending());
  const size_t before = moves.size();
  timers.advance(1);
  EXPECT_FALSE(f.retry_pending()) << "the attempt runs";
  // The failed connection is reported through the real main loop, not the manual timers, hence the
  // pump here.
  ASSERT_TRUE(pump_until([&] { return f.retry_pending(); }, 20000)) << "and fails once more";
  EXPECT_EQ(moves.size(), before);
}

TEST_F(GcsFollowerPeer, NoHostNoReader) {
  tovo_conf->set_gpsdhost(std::string());
  // An empty host must not schedule a retry either, or the follower would keep trying with nowhere
  // to connect.
  GcsFollower f(timers, "", record);
  EXPECT_EQ(f.reader(), nullptr);
  EXPECT_FALSE(f.retry_pending());
}

}  // namespace
