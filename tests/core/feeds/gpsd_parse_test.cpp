// SPDX-License-Identifier: GPL-3.0-or-later
// gpsd reports turned into fixes: which reports count, which members are taken, and the
// one-report-per-second rule.
#include <gtest/gtest.h>

#include <string>

#include "core/feeds/gpsd_reader.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

namespace {

using M = GpsdReader::Mask;

int32_t bits(std::initializer_list<M> list) {
  int32_t m = 0;
  for (M b : list) m |= static_cast<int32_t>(b);
  return m;
}

// As gpsd 3.22 writes a three-dimensional fix.
const std::string tpv3 =
    "{\"class\":\"TPV\",\"device\":\"/dev/pts/3\",\"mode\":3,\"time\":\"2026-12-29T07:00:05.000Z\","
    "\"ept\":0.005,\"lat\":54.123856667,\"lon\":-4.653921667,\"altHAE\":170.3000,"
    "\"altMSL\":123.4000,\"alt\":123.4000,\"epv\":34.500,\"track\":45.9000,\"magtrack\":42.8106,"
    "\"magvar\":-2.2,\"speed\":6.431,\"climb\":0.000}\r\n";

TEST(GpsdParse, ThreeDimensionalFixTakesEveryMember) {
  GpsdReader reader;
  const GpsdReader::GpsdData fix = reader.gpsd_parse(tpv3);
  EXPECT_EQ(fix.mask, bits({M::TIME, M::FIX, M::LAT, M::LON, M::ALT, M::CSE, M::SPD}));
  EXPECT_EQ(fix.mode, 3);
  EXPECT_EQ(fix.time, "2026-12-29T07:00:05.000Z");
  EXPECT_DOUBLE_EQ(fix.lat, 54.123856667);
  EXPECT_DOUBLE_EQ(fix.lon, -4.653921667);
  EXPECT_EQ(fix.alt, 123);  // truncated
  EXPECT_EQ(fix.track, 45);
  EXPECT_EQ(fix.speed, 6);
}

TEST(GpsdParse, OtherReportsGiveNothing) {
  const char* lines[] = {
      "",
      "not json at all\r\n",
      "{\"class\":\"TPV\",\"mode\":3",  // cut short
      "[1,2,3]",
      "\"TPV\"",
      "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3}\r\n",
      "{\"class\":\"SKY\",\"time\":\"2026-12-29T07:00:05.000Z\",\"hdop\":0.9}\r\n",
      "{\"class\":\"WATCH\",\"enable\":true,\"json\":true}\r\n",
      "{\"mode\":3,\"time\":\"2026-12-29T07:00:05.000Z\",\"lat\":1,\"lon\":2}",  // no class
      "{\"class\":7,\"time\":\"2026-12-29T07:00:05.000Z\"}",
      // A position report without a time (gpsd sends these while it has none).
      "{\"class\":\"TPV\",\"device\":\"/dev/pts/3\",\"mode\":3,\"lat\":54.1,\"lon\":-4.6}\r\n",
      // The time of old protocol versions, a number, is no time text.
      "{\"class\":\"TPV\",\"mode\":3,\"time\":1798527605.0,\"lat\":54.1,\"lon\":-4.6}",
  };
  for (const char* line : lines) {
    GpsdReader reader;
    EXPECT_EQ(reader.gpsd_parse(line), GpsdReader::GpsdData{}) << line;
  }
}

TEST(GpsdParse, OneReportPerSecond) {
  GpsdReader reader;
  const auto tpv = [](const char* time, int mode, double lat) {
    return "{\"class\":\"TPV\",\"mode\":" + std::to_string(mode) + ",\"time\":\"" + time +
           "\",\"lat\":" + std::to_string(lat) + ",\"lon\":-4.5}";
  };
  struct Step {
    std::string line;
    int32_t mask;
  };
  const int32_t all = bits({M::TIME, M::FIX, M::LAT, M::LON});
  const Step steps[] = {
      {tpv("2026-12-29T07:00:05.000Z", 3, 54.1), all},
      {tpv("2026-12-29T07:00:05.500Z", 3, 54.2), bits({M::TIME})},  // same second: time only
      {tpv("2026-12-29T07:00:06.000Z", 2, 54.3), all},
      {tpv("2026-12-29T07:01:06.000Z", 3, 54.4), bits({M::TIME})},  // a minute on, same second
      {tpv("not a time", 3, 54.5), bits({M::TIME})},                // unreadable: time only
      {tpv("2026-12-29T07:01:07.000Z", 3, 54.6), all},
  };
  for (const auto& s : steps) {
    const auto fix = reader.gpsd_parse(s.line);
    EXPECT_EQ(fix.mask, s.mask) << s.line;
    EXPECT_FALSE(fix.time.empty()) << s.line;
    if (s.mask == bits({M::TIME})) {
      EXPECT_EQ(fix.mode, 0) << s.line;
      EXPECT_EQ(fix.lat, 0.0) << s.line;
    }
  }
}

TEST(GpsdParse, MembersAreTakenOnlyWhenPresentAndUsable) {
  GpsdReader reader;
  // A two-dimensional fix without altitude; integers where gpsd may write reals.
  auto fix = reader.gpsd_parse(
      "{\"class\":\"TPV\",\"mode\":2,\"time\":\"2026-12-29T07:00:01Z\",\"lat\":54,\"lon\":-4,"
      "\"speed\":0}");
  EXPECT_EQ(fix.mask, bits({M::TIME, M::FIX, M::LAT, M::LON, M::SPD}));
  EXPECT_EQ(fix.mode, 2);
  EXPECT_EQ(fix.lat, 54.0);
  EXPECT_EQ(fix.lon, -4.0);

  // Negative values truncate toward zero; out-of-range and non-numeric members are left out.
  fix = reader.gpsd_parse(
      "{\"class\":\"TPV\",\"mode\":300,\"time\":\"2026-12-29T07:00:02Z\",\"lat\":\"54\","
      "\"lon\":null,\"alt\":-12.7,\"track\":1e12,\"speed\":[1]}");
  EXPECT_EQ(fix.mask, bits({M::TIME, M::ALT}));
  EXPECT_EQ(fix.alt, -12);
  EXPECT_EQ(fix.mode, 0);

  // A report without a mode has no FIX bit, so its zero mode is not a reported one.
  fix = reader.gpsd_parse("{\"class\":\"TPV\",\"time\":\"2026-12-29T07:00:03Z\",\"lat\":1}");
  EXPECT_EQ(fix.mask, bits({M::TIME, M::LAT}));
}

TEST(GpsdParse, DebugLogLines) {
  GpsdReader reader;
  reader.set_debug(true);
  reader.gpsd_parse("{\"class\":\"TPV\",\"mode\":1}\r\n");
  reader.gpsd_parse(tpv3);
  reader.gpsd_parse("{\"class\":\"TPV\",\"mode\":2,\"time\":\"2026-12-29T07:00:06.000Z\"}");
  reader.gpsd_parse("{\"class\":\"SKY\"}");  // not a position report: no line
  reader.set_debug(false);
  reader.gpsd_parse("{\"class\":\"TPV\",\"mode\":3}");

  const std::string log = testsupport::LogTail::whole().text();
  EXPECT_NE(log.find(" GCSLOC: {\"class\":\"TPV\",\"mode\":1}\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" GCSLOC: 2026-12-29T07:00:05.000Z 54.123857 -4.653922\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(" GCSLOC: 2026-12-29T07:00:06.000Z 2\n"), std::string::npos) << log;
  std::size_t count = 0;
  for (std::size_t at = log.find("GCSLOC"); at != std::string::npos;
       at = log.find("GCSLOC", at + 1))
    ++count;
  EXPECT_EQ(count, 3u);
}

}  // namespace
