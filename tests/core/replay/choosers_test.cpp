// SPDX-License-Identifier: GPL-3.0-or-later
// What the two log choosers learn from the stand-in decoder and indexers: the blackbox
// file's logs, durations, start times, base position and zone, and a transmitter log's
// flights.
#include <gtest/gtest.h>

#include "core/replay/bbox_index.hpp"
#include "core/replay/otx_index.hpp"
#include "main_loop.hpp"
#include "replay_standins.hpp"
#include "test_support.hpp"

namespace {

struct Row {
  int log;
  std::string duration, start;
};

// A blackbox chooser's view that keeps what it is told.
struct Seen {
  std::string status;
  std::vector<Row> rows;
  // Empty until a position is reported, so a missing position differs from one at 0, 0.
  std::optional<std::pair<double, double>> pos;
  std::vector<std::string> zones;
  std::optional<std::string> failed;
  std::optional<std::string> zone_choice;
  bool busy = false, done = false;
};

struct Chooser {
  replaytest::Standins standins;
  Seen seen;
  BBoxIndex index;
  explicit Chooser(BBoxIndex::Config config = {})
      : index(std::move(config),
              BBoxIndex::View{[this](const std::string& s) { seen.status = s; },
                              [this](bool b) { seen.busy = b; },
                              [this](int l, const std::string& d, const std::string& s) {
                                seen.rows.push_back({l, d, s});
                              },
                              [this](double a, double b) {
                                seen.pos = {a, b};
                              },
                              [this](const std::string& z) { seen.zones.push_back(z); },
                              [this] { return seen.zone_choice; },
                              [this](const std::string& t) { seen.failed = t; },
                              [this] { seen.done = true; }}) {}

  // A file with these start headers and logs ({size, duration or "", csv lines}).
  std::string file(const std::vector<std::string>& starts,
                   const std::vector<std::tuple<int, std::string, std::vector<std::string>>>& logs,
                   double decode_s = 0) {
    // The name is fixed, so a second call in one test overwrites the first log and its JSON.
    const std::string path = standins.file("LOG00042.TXT");
    std::string text = "H Product:Blackbox flight data recorder\n";
    // The number of start headers is independent of the number of logs, which lets a test make
    // them disagree.
    for (const auto& s : starts) text += "H Log start datetime:" + s + "\n";
    testsupport::write_file(path, text);
    std::string json = "{\"decode_s\": " + std::to_string(decode_s) + ", \"logs\": [";
    for (size_t i = 0; i < logs.size(); i++) {
      const auto& [size, duration, csv] = logs[i];
      json += i ? "," : "";
      json += "{\"size\": " + std::to_string(size) + ", \"duration\": " +
              (duration.empty() ? std::string("null") : "\"" + duration + "\"") + ", \"csv\": [";
      // The CSV lines are quoted but not escaped, so they must not hold quotes or backslashes.
      for (size_t j = 0; j < csv.size(); j++) json += (j ? ",\"" : "\"") + csv[j] + "\"";
      json += "]}";
    }
    testsupport::write_file(path + ".json", json + "]}");
    return path;
  }
  // Clears the results of an earlier run, so that an old done or failed cannot end the wait at
  // once. The zone is set after the reset because the reset empties it. A failure also ends the
  // wait, so callers that care must look at seen.failed.
  bool analyse(const std::string& path) {
    seen = {};
    seen.zone_choice = "UTC";
    index.analyse(path);
    return testsupport::pump_until([&] { return seen.done || seen.failed; });
  }
};

const std::vector<std::string> kGps = {"time,GPS_fixType,GPS_numSat,GPS_coord[0],GPS_coord[1]",
                                       "1,2,9,50.9106400,-1.5355000"};

TEST(BlackboxChooser, OnlyRealLogsGetRows) {
  Chooser c;
  const auto f = c.file({}, {{5000, "00:10.000", {}}, {200000, "12:30.600", {}}});
  ASSERT_TRUE(c.analyse(f));
  ASSERT_EQ(c.seen.rows.size(), 1u);
  // The row keeps the log's number in the file: the 5000 byte log 1 is dropped, but log 2 is not
  // renumbered. The status still counts both.
  EXPECT_EQ(c.seen.rows[0].log, 2);
  EXPECT_EQ(c.seen.rows[0].duration, "12:30.600");
  EXPECT_EQ(c.seen.rows[0].start, "Unknown");
  EXPECT_EQ(c.seen.status, "File contains 2 entries");
  EXPECT_FALSE(c.seen.busy);
  EXPECT_TRUE(c.index.valid());
}

// The table run stops at the banner instead of waiting for a whole decode.
TEST(BlackboxChooser, ASingleLogEndsTheTableRunAtItsBanner) {
  Chooser c;
  const auto f = c.file({"2024-06-01T10:20:30.000+01:00"}, {{300000, "01:05.400", kGps}}, 0);
  ASSERT_TRUE(c.analyse(f));
  ASSERT_EQ(c.seen.rows.size(), 1u);
  EXPECT_EQ(c.seen.rows[0].duration, "01:05.400");
  // 10:20:30 at +01:00 is 09:20:30 in UTC, the zone that analyse() chose.
  EXPECT_EQ(c.seen.rows[0].start, "2024-06-01 09:20:30 UTC");
  EXPECT_EQ(c.seen.status, "File contains 1 entry");
  // Counts the decoder runs whose whole command line is "--stdout" and one more argument; runs
  // with further options are left out.
  const auto table_runs = [&] {
    size_t n = 0;
    for (const auto& e : c.standins.events("argv"))
      if (e.argv.size() == 2 && e.argv[0] == "--stdout") n++;
    return n;
  };
  EXPECT_EQ(table_runs(), 1u);
  // The base position centred the map; without zone tools no zone is looked up.
  ASSERT_TRUE(c.seen.pos);
  EXPECT_DOUBLE_EQ(c.seen.pos->first, 50.91064);
  EXPECT_TRUE(c.seen.zones.empty());
  // The start shown in the log's own zone.
  c.seen.zone_choice = "Log";
  // The zone is asked for again when the text is made, so a new choice needs no second analysis.
  EXPECT_EQ(c.index.start_text(1), "2024-06-01 10:20:30 +01:00");
}

TEST(BlackboxChooser, ASingleLogWithoutDurationStillGetsItsRow) {
  Chooser c;
  ASSERT_TRUE(c.analyse(c.file({}, {{300000, "", {}}})));
  ASSERT_EQ(c.seen.rows.size(), 1u);
  EXPECT_EQ(c.seen.rows[0].duration, "00:00.000");
}

// With two headers for three logs there is no telling which log lacks its header, so the first two
// rows show Unknown as well.
TEST(BlackboxChooser, FewerStartHeadersThanLogsShowUnknown) {
  Chooser c;
  const auto f =
      c.file({"2024-06-01T10:00:00Z", "2024-06-01T11:00:00Z"},
             {{20000, "01:00.000", {}}, {20000, "02:00.000", {}}, {20000, "03:00.000", {}}});
  ASSERT_TRUE(c.analyse(f));
  ASSERT_EQ(c.seen.rows.size(), 3u);
  for (const auto& r : c.seen.rows) EXPECT_EQ(r.start, "Unknown") << r.log;
}

TEST(BlackboxChooser, BasePositionPicksTheZoneFromTheZoneCommand) {
  BBoxIndex::Config config;
  config.zone_command = "zone-standin";
  // The offset is added to the base position: 50.91064 + 1 gives 51.91064 and -1.5355 + 2 gives
  // 0.4645.
  config.offset = {1.0, 2.0, true};
  Chooser c(config);
  const auto f = c.file({"2024-06-01T10:20:30.000Z"}, {{300000, "01:00.000", kGps}});
  ASSERT_TRUE(c.analyse(f));
  ASSERT_TRUE(c.seen.pos);
  EXPECT_DOUBLE_EQ(c.seen.pos->first, 51.91064);
  EXPECT_DOUBLE_EQ(c.seen.pos->second, 0.4645);
  EXPECT_EQ(c.seen.zones, std::vector<std::string>{"Europe/London"});
  // A CSV without the satellite count: no position, no zone.
  const auto g = c.file(
      {"2024-06-01T10:20:30.000Z"},
      {{300000, "01:00.000", {"time,GPS_fixType,GPS_coord[0],GPS_coord[1]", "1,2,50.9,-1.5"}}});
  ASSERT_TRUE(c.analyse(g));
  EXPECT_FALSE(c.seen.pos);
  EXPECT_TRUE(c.seen.zones.empty());
}

TEST(BlackboxChooser, NotALogShowsTheDecodersWordsJoined) {
  Chooser c;
  const std::string path = c.standins.file("notes.txt");
  testsupport::write_file(path, "hello\n");
  ASSERT_TRUE(c.analyse(path));
  EXPECT_EQ(c.seen.status,
            "No valid log detected.\nblackbox_decode says: Error: Log file is empty or not a "
            "blackbox log (stand-in could not read notes.txt)");
  EXPECT_TRUE(c.seen.rows.empty());
  EXPECT_FALSE(c.index.valid());
}

TEST(BlackboxChooser, NoDecoderGivesTheModalText) {
  BBoxIndex::Config config;
  config.decoder = "no-such-decoder";
  Chooser c(config);
  std::string error;
  EXPECT_FALSE(c.index.check_decoder(error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(c.analyse(c.standins.file("x.TXT")));
  ASSERT_TRUE(c.seen.failed);
  // Compares just the start of the message, as the reason that follows it is not fixed here.
  EXPECT_EQ(c.seen.failed->rfind("Running blackbox_decode failed (is it on the PATH?)\n", 0), 0u);
  // The stand-in answers "--help" on standard error with status 255: still usable.
  BBoxIndex good({}, {});
  EXPECT_TRUE(good.check_decoder(error));
}

TEST(TransmitterChooser, ListsTheIndexersFlights) {
  for (const bool trailcast : {true, false}) {
    SCOPED_TRACE(trailcast ? "trailcast" : "helmscan");
    replaytest::Standins s;
    const std::string log = s.file("flight.csv");
    testsupport::write_file(log, "x");
    std::string metas = "1,a,2024-06-01 10:00:00,1,99,0,b\n";  // empty flight
    metas += "2,a,2024-06-01 10:20:30,100,2199,754,b\n";
    metas += "bad line\n";
    // 3725 s is 62 * 60 + 5, so "62:05": minutes run on past 59.
    metas += "3,a,2024-06-01 11:00:00,2200,9999,3725,b";  // last line without "\n"
    testsupport::write_file(log + ".metas", metas);
    // The indexer's exit comes right after its output: rows still in the pipe are read.
    OTXIndex index(trailcast);
    std::vector<log_index::Flight> rows;
    bool done = false;
    index.index(
        log, [&](const log_index::Flight& f) { rows.push_back(f); }, [&] { done = true; });
    ASSERT_TRUE(testsupport::pump_until([&] { return done; }));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].index, 2);
    EXPECT_EQ(rows[0].duration, "12:34");
    EXPECT_EQ(rows[0].lines, 2100);
    EXPECT_EQ(rows[1].duration, "62:05");
    EXPECT_EQ(s.events("argv").at(0).prog, trailcast ? "trailcast" : "helmscan");
  }
  replaytest::Standins s("helmscan");
  OTXIndex index(false);
  bool done = false;
  index.index("/nonexistent", nullptr, [&] { done = true; });
  EXPECT_TRUE(done);
}

}  // namespace
