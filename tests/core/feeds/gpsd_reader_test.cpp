// SPDX-License-Identifier: GPL-3.0-or-later
// GpsdReader against a real gpsd fed by gpsfake: the watch request, the report lines and
// their fixes, the end of the daemon, and hosts that cannot serve.
#include "core/feeds/gpsd_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/tovo_settings.hpp"
#include "feed_server.hpp"
#include "gpsd_fake.hpp"
#include "main_loop.hpp"

namespace {

using testsupport::pump_for;
using testsupport::pump_until;

const std::string fixture = std::string(MAP_FEEDS_FIXTURES) + "/gpsd-ground-station.nmea";

class GpsdReaderTest : public testing::Test {
 protected:
  void SetUp() override { tovo_conf = TovoSettings::create(); }
  void TearDown() override { tovo_conf.reset(); }

  void watch(GpsdReader& reader) {
    reader.signal_gpsd_result().connect([this](const std::optional<std::string>& line) {
      if (line)
        lines.push_back(*line);
      else
        ++ends;
    });
  }

  std::vector<std::string> lines;
  int ends = 0;
};

TEST_F(GpsdReaderTest, ReportsFromTheDaemonBecomeFixes) {
  GpsdFake gpsd(fixture);
  ASSERT_TRUE(gpsd.running()) << "gpsfake did not start";
  tovo_conf->set_gpsdhost(std::string("localhost"));

  GpsdReader reader(static_cast<uint16_t>(gpsd.port()));
  watch(reader);
  std::optional<bool> connected;
  reader.read_gps([&](bool ok) { connected = ok; });

  // Parse as the lines come, until two fixes in different seconds have been taken, the
  // last with every member (the daemon's first reports may lack some while it settles).
  const auto full = [](const GpsdReader::GpsdData& f) { return f.mask == 127; };
  std::vector<GpsdReader::GpsdData> fixes;
  std::size_t parsed = 0;
  const bool enough = pump_until(
      [&] {
        for (; parsed < lines.size(); ++parsed) {
          const auto fix = reader.gpsd_parse(lines[parsed]);
          if (fix.mode == 3) fixes.push_back(fix);
        }
        return fixes.size() >= 2 && full(fixes.back());
      },
      30000);
  ASSERT_TRUE(enough) << lines.size() << " lines";
  EXPECT_EQ(connected, true);
  EXPECT_EQ(ends, 0);

  // gpsd answers the watch request with its version first; every line ends as it sent it.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("{\"class\":\"VERSION\"", 0), 0u) << lines[0];
  for (const auto& l : lines) EXPECT_EQ(l.back(), '\n');

  for (const auto& fix : fixes) {
    EXPECT_TRUE(fix.has(GpsdReader::Mask::TIME) && fix.has(GpsdReader::Mask::FIX) &&
                fix.has(GpsdReader::Mask::LAT) && fix.has(GpsdReader::Mask::LON))
        << fix.time;
    EXPECT_GE(fix.lat, 54.1234);
    EXPECT_LE(fix.lat, 54.1258);
    EXPECT_GE(fix.lon, -4.6544);
    EXPECT_LE(fix.lon, -4.6520);
    if (fix.has(GpsdReader::Mask::ALT)) {
      EXPECT_EQ(fix.alt, 123);
    }
    if (fix.has(GpsdReader::Mask::CSE)) {
      EXPECT_EQ(fix.track, 45);
    }
    if (fix.has(GpsdReader::Mask::SPD)) {
      EXPECT_EQ(fix.speed, 6);  // 12.5 knots
    }
    EXPECT_EQ(fix.time.rfind("2026-12-29T07:00:", 0), 0u) << fix.time;
  }
  EXPECT_NE(fixes[0].time, fixes[1].time);
  EXPECT_TRUE(full(fixes.back()));

  // The daemon goes away: one null result.
  gpsd.stop();
  ASSERT_TRUE(pump_until([&] { return ends > 0; }));
  pump_for(200);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(reader.is_connected());
}

TEST_F(GpsdReaderTest, NoDaemonGivesOneNullResult) {
  tovo_conf->set_gpsdhost(std::string("127.0.0.1"));
  GpsdReader reader(static_cast<uint16_t>(unused_loopback_port()));
  watch(reader);
  std::optional<bool> connected;
  reader.read_gps([&](bool ok) { connected = ok; });
  ASSERT_TRUE(pump_until([&] { return connected.has_value(); }));
  pump_for(200);
  EXPECT_EQ(connected, false);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(lines.empty());
}

TEST_F(GpsdReaderTest, EmptyHostFailsFromTheMainLoop) {
  for (const std::optional<std::string>& host :
       {std::optional<std::string>(""), std::optional<std::string>()}) {
    tovo_conf->set_gpsdhost(host);
    GpsdReader reader;
    watch(reader);
    std::optional<bool> connected;
    reader.read_gps([&](bool ok) { connected = ok; });
    EXPECT_EQ(ends, 0);  // never inside the call
    ASSERT_TRUE(pump_until([&] { return connected.has_value(); }));
    EXPECT_EQ(connected, false);
    EXPECT_EQ(ends, 1);
    ends = 0;
  }
}

TEST_F(GpsdReaderTest, TheWatchRequestIsSentAsItStands) {
  // A listener that records what the reader writes: the daemon's side of the exchange.
  FeedServer server({{"{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n", 300}});
  ASSERT_TRUE(server.listening());
  tovo_conf->set_gpsdhost(std::string("127.0.0.1"));
  GpsdReader reader(static_cast<uint16_t>(server.port()));
  watch(reader);
  reader.read_gps();
  ASSERT_TRUE(pump_until([&] { return ends > 0; }));
  EXPECT_EQ(server.received(), "?WATCH={\"enable\":true,\"json\":true}");
  EXPECT_EQ(GpsdReader::watch_request.size(), 34u);
  EXPECT_EQ(lines, (std::vector<std::string>{"{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n"}));
}

}  // namespace
