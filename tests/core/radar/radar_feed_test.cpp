// SPDX-License-Identifier: GPL-3.0-or-later
// An ADS-B receiver's SBS-1 feed on loopback, named by --radar-device beside a radar link,
// read by a real SbsReader into the traffic list, and read again 60 s after it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_harness.hpp"
#include "feed_server.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::TempDir;

namespace {

// A recorded approach: two positions without velocity, a velocity, an identification of
// another aircraft never seen at a position, and a line that is no message.
const std::vector<FeedServer::Step> kScript = {
    {"MSG,3,1,1,4CA2D6,1,2024/05/01,07:00:00.000,2024/05/01,07:00:00.010,,3500,,,"
     "53.0,-2.0,,,0,0,0,0\r\n"},
    {"MSG,3,1,1,4CA2D6,1,2024/05/01,07:00:10.000,2024/05/01,07:00:10.010,,3400,,,"
     "53.01,-2.0,,,0,0,0,0\r\n"},
    {"MSG,4,1,1,4CA2D6,1,2024/05/01,07:00:11.000,2024/05/01,07:00:11.010,,,180,355,,,"
     "-640,,,,,0\r\n"},
    {"MSG,1,1,1,40762F,1,2024/05/01,07:00:12.000,2024/05/01,07:00:12.010,TOM4AB  ,,,,,,,,,,,0\r\n"},
    {"STA,,5,179,400AE7,10103,2024/05/01,07:00:13.000,2024/05/01,07:00:13.010,RM\r\n"},
};

TEST(RadarFeed, SplitOptionFeedsTheListAndReadsAgainAfterSixtySeconds) {
  FeedServer server(kScript);
  ASSERT_TRUE(server.listening());
  TempDir dir;
  const std::string feed = "sbs://127.0.0.1:" + std::to_string(server.port());
  const std::string link = dir.file("node");
  cli::Options o;
  o.radar_devices = {" " + feed + " , " + link + " "};
  CoreHarness h(CoreHarness::with_cli(o, false));
  auto& radar = h.core.radar();
  LogTail log;
  radar.setup_radar_devices();

  // One value, two parts, stripped: a feed and a radar link.
  ASSERT_EQ(radar.links().feeds().size(), 1u);
  EXPECT_EQ(radar.links().feeds()[0]->uri, feed);
  ASSERT_EQ(radar.links().links().size(), 1u);
  EXPECT_EQ(radar.links().links()[0].device, link);
  EXPECT_TRUE(radar.lookup_radar(link));
  EXPECT_FALSE(radar.lookup_radar(feed));
  EXPECT_EQ(log.lines_with("Set up radar device " + link).size(), 1u);

  const RadarPlot* p = nullptr;
  ASSERT_TRUE(h.run_until([&] {
    p = radar.find_radar_data(0x4CA2D6);
    return p && p->heading == 355;
  }));
  EXPECT_DOUBLE_EQ(p->speed, 180 * 0.5144444444444445);
  EXPECT_DOUBLE_EQ(p->latitude, 53.01);
  EXPECT_DOUBLE_EQ(p->altitude, 3400 * 0.3048);
  EXPECT_EQ(radar.find_radar_data(0x40762F), nullptr);
  EXPECT_EQ(radar.traffic().size(), 1u);
  EXPECT_TRUE(h.calls().faults().empty());

  // The receiver closes after its script; 60 s later the feed is read again.
  ASSERT_TRUE(h.run_until([&] { return !radar.links().feeds()[0]->reader->is_connected(); }));
  ASSERT_TRUE(h.run_until([&] { return radar.links().feeds()[0]->again != 0; }));
  h.timers.advance(59999);
  EXPECT_EQ(server.accepted(), 1);
  h.timers.advance(1);
  EXPECT_TRUE(h.run_until([&] { return server.accepted() == 2; }));
}

}  // namespace
