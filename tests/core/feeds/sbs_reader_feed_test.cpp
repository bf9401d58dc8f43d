// SPDX-License-Identifier: GPL-3.0-or-later
// SbsReader against a receiver on loopback: lines as the receiver sends them, in any
// fragmentation, one null result per ended or failed connection, reconnecting, and
// handlers that drop the reader.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/feeds/sbs_reader.hpp"
#include "feed_server.hpp"
#include "main_loop.hpp"

namespace {

using testsupport::pump_for;
using testsupport::pump_until;

using Step = FeedServer::Step;

const std::string line1 =
    "MSG,3,1,1,4CA2D6,1,2026/12/29,07:00:01.123,2026/12/29,07:00:01.125,,35000,,,"
    "53.12345,-2.54321,,,0,0,0,0\r\n";
const std::string line2 =
    "MSG,4,1,1,4CA2D6,1,2026/12/29,07:00:01.200,2026/12/29,07:00:01.201,,,451,273,,,"
    "-64,,,,,0\r\n";
const std::string line3 =
    "MSG,1,1,1,4CA2D6,1,2026/12/29,07:00:02.0,2026/12/29,07:00:02.0,"
    "EZY12AB ,,,,,,,,,,,0\r\n";

// What one reader handed on, in order; a null result is recorded as "<end>".
struct Results {
  std::vector<std::string> items;
  int ends() const {
    int n = 0;
    for (const auto& i : items) n += i == "<end>";
    return n;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> l;
    for (const auto& i : items)
      if (i != "<end>") l.push_back(i);
    return l;
  }
  void watch(SbsReader& r) {
    r.signal_sbs_result().connect([this](const std::optional<std::string>& line) {
      items.push_back(line ? *line : "<end>");
    });
  }
};

std::string uri(const std::string& host, int port) {
  return "sbs://" + host + ":" + std::to_string(port);
}

TEST(SbsReaderFeed, LinesArriveWholeHoweverTheyAreCut) {
  // The receiver's bytes: a line cut in three, two lines in one write, a line sent byte by
  // byte's worth of pieces, then the receiver closes.
  std::vector<Step> script = {
      {line1.substr(0, 10), 20},
      {line1.substr(10, 30), 20},
      {line1.substr(40), 20},
      {line2 + line3, 20},
  };
  for (std::size_t i = 0; i < line1.size(); i += 7) script.push_back({line1.substr(i, 7), 1});
  FeedServer server(script);
  ASSERT_TRUE(server.listening());

  SbsReader reader(uri("127.0.0.1", server.port()));
  Results got;
  got.watch(reader);
  std::optional<bool> connected;
  reader.read_sbs([&](bool ok) { connected = ok; });
  ASSERT_TRUE(pump_until([&] { return got.ends() > 0; }));
  pump_for(200);

  EXPECT_EQ(connected, true);
  EXPECT_EQ(got.lines(), (std::vector<std::string>{line1, line2, line3, line1}));
  EXPECT_EQ(got.ends(), 1);  // exactly one, and last
  EXPECT_EQ(got.items.back(), "<end>");
  EXPECT_FALSE(reader.is_connected());
}

TEST(SbsReaderFeed, LastLineWithoutLineEndIsKept) {
  FeedServer server({{line1 + "MSG,3,1,1,ABCDEF,1,d,t,d,t", 0}});
  ASSERT_TRUE(server.listening());
  SbsReader reader(uri("127.0.0.1", server.port()));
  Results got;
  got.watch(reader);
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.ends() > 0; }));
  EXPECT_EQ(got.items, (std::vector<std::string>{line1, "MSG,3,1,1,ABCDEF,1,d,t,d,t", "<end>"}));
}

TEST(SbsReaderFeed, OverlongLineIsDroppedAndReadingGoesOn) {
  // No line ends for longer than any line can be (a binary feed on the wrong port).
  const std::string junk(LineFeed::max_line + 10, 'x');
  FeedServer server(
      {{line1, 0}, {junk.substr(0, 40000), 5}, {junk.substr(40000) + "\n", 5}, {line2, 0}});
  ASSERT_TRUE(server.listening());
  SbsReader reader(uri("127.0.0.1", server.port()));
  Results got;
  got.watch(reader);
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.ends() > 0; }));
  EXPECT_EQ(got.items, (std::vector<std::string>{line1, line2, "<end>"}));
}

TEST(SbsReaderFeed, RefusedConnectionGivesOneNullResult) {
  SbsReader reader(uri("127.0.0.1", unused_loopback_port()));
  Results got;
  got.watch(reader);
  std::optional<bool> connected;
  reader.read_sbs([&](bool ok) {
    connected = ok;
    EXPECT_EQ(got.ends(), 1);  // the result comes before the completion
  });
  ASSERT_TRUE(pump_until([&] { return connected.has_value(); }));
  pump_for(200);
  EXPECT_EQ(connected, false);
  EXPECT_EQ(got.items, (std::vector<std::string>{"<end>"}));
}

TEST(SbsReaderFeed, LocalhostReachesAnIpv4OnlyReceiver) {
  FeedServer server({{line1, 0}});
  ASSERT_TRUE(server.listening());
  SbsReader reader(uri("localhost", server.port()));
  Results got;
  got.watch(reader);
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.ends() > 0; }));
  EXPECT_EQ(got.items, (std::vector<std::string>{line1, "<end>"}));
}

TEST(SbsReaderFeed, BracketedIpv6Host) {
  FeedServer server({{line2, 0}}, false, AF_INET6);
  if (!server.listening()) GTEST_SKIP() << "no IPv6 loopback here";
  SbsReader reader("sbs://[::1]:" + std::to_string(server.port()));
  Results got;
  got.watch(reader);
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.ends() > 0; }));
  EXPECT_EQ(got.items, (std::vector<std::string>{line2, "<end>"}));
}

TEST(SbsReaderFeed, ReadingAgainAfterTheEndReconnects) {
  FeedServer server({{line1, 0}});
  ASSERT_TRUE(server.listening());
  SbsReader reader(uri("127.0.0.1", server.port()));
  Results got;
  got.watch(reader);
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.ends() == 1; }));
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.ends() == 2; }));
  EXPECT_EQ(got.items, (std::vector<std::string>{line1, "<end>", line1, "<end>"}));
  EXPECT_EQ(server.accepted(), 2);
}

TEST(SbsReaderFeed, NewReadReplacesTheConnectionSilently) {
  FeedServer server({{line1, 0}}, true);
  ASSERT_TRUE(server.listening());
  SbsReader reader(uri("127.0.0.1", server.port()));
  Results got;
  got.watch(reader);
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.items.size() == 1; }));
  EXPECT_TRUE(reader.is_connected());
  reader.read_sbs();
  ASSERT_TRUE(pump_until([&] { return got.items.size() == 2; }));
  pump_for(200);
  // The first connection was closed by the reader, without a null result for it.
  EXPECT_EQ(server.closed_by_client(), 1);
  EXPECT_EQ(server.accepted(), 2);
  EXPECT_EQ(got.items, (std::vector<std::string>{line1, line1}));
  EXPECT_TRUE(reader.is_connected());
}

TEST(SbsReaderFeed, HandlersMayDropTheReader) {
  FeedServer server({{line1 + line2 + line3, 0}}, true);
  ASSERT_TRUE(server.listening());
  // Dropped inside the first line's handler: the two lines of the same read never come.
  auto reader = std::make_unique<SbsReader>(uri("127.0.0.1", server.port()));
  int lines = 0;
  reader->signal_sbs_result().connect([&](const std::optional<std::string>&) {
    ++lines;
    reader.reset();
  });
  reader->read_sbs();
  ASSERT_TRUE(pump_until([&] { return reader == nullptr; }));
  pump_for(200);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(server.closed_by_client(), 1);

  // Dropped inside the failure's null result, before its completion.
  auto refused = std::make_unique<SbsReader>(uri("127.0.0.1", unused_loopback_port()));
  bool completed = false;
  refused->signal_sbs_result().connect([&](const std::optional<std::string>&) { refused.reset(); });
  refused->read_sbs([&](bool ok) { completed = !ok; });
  ASSERT_TRUE(pump_until([&] { return completed; }));
  EXPECT_EQ(refused, nullptr);
}

TEST(SbsReaderFeed, DestroyingWhileConnectingIsQuiet) {
  FeedServer server({{line1, 0}});
  ASSERT_TRUE(server.listening());
  bool called = false;
  {
    SbsReader reader(uri("127.0.0.1", server.port()));
    reader.signal_sbs_result().connect([&](const std::optional<std::string>&) { called = true; });
    reader.read_sbs([&](bool) { called = true; });
  }
  pump_for(300);
  EXPECT_FALSE(called);
}

}  // namespace
