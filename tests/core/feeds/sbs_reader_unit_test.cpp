// SPDX-License-Identifier: GPL-3.0-or-later
// The SBS-1 endpoint texts and the line filter.
#include <gtest/gtest.h>

#include <string>

#include "core/feeds/sbs_reader.hpp"

namespace {

struct EndpointCase {
  const char* uri;
  const char* host;
  uint16_t port;
};

TEST(SbsReaderEndpoint, HostAndPortFromTheDeviceText) {
  const EndpointCase cases[] = {
      {"sbs://", "localhost", 30003},
      {"sbs://adsb.local", "adsb.local", 30003},
      {"sbs://:30005", "localhost", 30005},
      {"sbs://10.1.2.3:30004", "10.1.2.3", 30004},
      {"sbs://host:30004:extra", "host", 30004},
      {"sbs://host:", "host", 30003},
      {"sbs://[::1]:30006", "::1", 30006},
      {"sbs://[fe80::1]", "fe80::1", 30003},
      // Unusable ports keep the default instead of wrapping or reading as 0.
      {"sbs://host:abc", "host", 30003},
      {"sbs://host:70000", "host", 30003},
      {"sbs://host:0", "host", 30003},
      {"sbs://host:300x", "host", 30003},
      // Too short for the scheme.
      {"sbs:", "localhost", 30003},
      {"", "localhost", 30003},
  };
  for (const auto& c : cases) {
    SbsReader r(c.uri);
    EXPECT_EQ(r.get_host(), c.host) << c.uri;
    EXPECT_EQ(r.get_port(), c.port) << c.uri;
  }
}

TEST(SbsReaderEndpoint, NullDeviceTextMakesNoReader) {
  EXPECT_EQ(SbsReader::create(nullptr), nullptr);
  const auto r = SbsReader::create("sbs://feeder:30003");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->get_host(), "feeder");
}

// A real 22-field position message of transmission type 3, as receivers send it.
constexpr const char* position_line =
    "MSG,3,1,1,4CA2D6,1,2026/12/29,07:00:01.123,2026/12/29,07:00:01.125,,35000,,,"
    "53.12345,-2.54321,,,0,0,0,0\r\n";

TEST(SbsReaderFilter, PositionMessageKeepsAllFields) {
  const auto fields = SbsReader::parse_sbs_message(position_line);
  ASSERT_TRUE(fields);
  ASSERT_EQ(fields->size(), 22u);
  EXPECT_EQ((*fields)[0], "MSG");
  EXPECT_EQ((*fields)[4], "4CA2D6");
  EXPECT_EQ((*fields)[14], "53.12345");
  EXPECT_EQ((*fields)[15], "-2.54321");
  EXPECT_EQ((*fields)[21], "0\r\n");  // the line end stays with the last field
}

TEST(SbsReaderFilter, OnlyUsableMessageLinesPass) {
  struct Case {
    std::string line;
    bool accepted;
  };
  const Case cases[] = {
      {"MSG,1,1,1,4CA2D6,1,2026/12/29,07:00:01.1,2026/12/29,07:00:01.1,EZY12AB,,,,,,,,,,,0", true},
      {"MSG,5,1,1,4CA2D6,1,d,t,d,t,,35000,,,,,,,0,,0,0", true},
      {"MSG,0,1,1,4CA2D6,1,d,t,d", true},  // nine fields are enough
      {"MSG,6,1,1,4CA2D6,1,d,t,d,t,,,,,,,,7700,0,0,0,0", false},
      {"MSG,7,1,1,4CA2D6,1,d,t,d,t,,35000,,,,,,,,,,0", false},
      {"MSG,8,1,1,4CA2D6,1,d,t,d,t,,,,,,,,,,,,0", false},
      {"STA,,5,179,400AE7,10103,2026/12/29,07:00:01.1,2026/12/29,07:00:01.1,RM", false},
      {"AIR,,333,5,4CA2D6,10057,2026/12/29,07:00:01.1,2026/12/29,07:00:01.1", false},
      {"MSG,3,1,1,4CA2D6,1,d,t", false},  // eight fields
      {"MSG,3", false},
      {"", false},
      {"msg,3,1,1,4CA2D6,1,d,t,d,t", false},
      {"MSG,,1,1,4CA2D6,1,d,t,d,t", false},    // no transmission type
      {"MSG,3x,1,1,4CA2D6,1,d,t,d,t", false},  // not a number
  };
  for (const auto& c : cases) {
    const auto fields = SbsReader::parse_sbs_message(c.line);
    EXPECT_EQ(fields.has_value(), c.accepted) << c.line;
  }
}

}  // namespace
