// SPDX-License-Identifier: GPL-3.0-or-later
// Where a blackbox log flew, read from the stand-in decoder's merged CSV, and the time zone
// of a position from the stand-in zone command and a loopback geonames server.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <sys/stat.h>

#include <fstream>

#include "core/replay/bbox_search.hpp"
#include "core/replay/zone_lookup.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "replay_standins.hpp"
#include "test_support.hpp"

using testsupport::LogTail;

namespace {

const char* kHeader = "loopIteration,time (us),GPS_fixType,GPS_numSat,GPS_coord[0],GPS_coord[1]";

// A log file the stand-in decoder describes with `csv` as its one log's merged CSV.
std::string blackbox_file(const replaytest::Standins& s, const std::vector<std::string>& csv) {
  const std::string path = s.file("LOG00001.TXT");
  testsupport::write_file(path, "H Product:Blackbox\n");
  std::string json = "{\"logs\": [{\"size\": 200000, \"duration\": \"01:00.000\", \"csv\": [";
  // The lines go into the JSON unescaped, so they must hold no quotes or backslashes.
  for (size_t i = 0; i < csv.size(); i++) json += (i ? ",\"" : "\"") + csv[i] + "\"";
  testsupport::write_file(path + ".json", json + "]}]}");
  return path;
}

TEST(BaseSearch, FirstGoodFixAwayFromZero) {
  replaytest::Standins s;
  LogTail tail;
  const auto file = blackbox_file(s, {kHeader, "1,1,2,4,50.1,-1.1", "2,2,2,9,0.0000000,-1.2",
                                      "3,3,2,9,50.9106400,-1.5355000", "4,4,2,9,51,-1"});
  // Row one has too few satellites and row two has latitude 0, so row three is taken and row four
  // is not used. The offsets are then added: 50.91064 + 0.5 = 51.41064 and -1.5355 + 1.0 =
  // -0.5355.
  auto fix = bbox_search::base_position("blackbox_decode", file, 1, {0.5, 1.0, true});
  ASSERT_TRUE(fix);
  EXPECT_DOUBLE_EQ(fix->lat, 51.41064);
  EXPECT_DOUBLE_EQ(fix->lon, -0.5355);
  EXPECT_EQ(tail.lines_with("Getting base location from index 1 51.410640 -0.535500 true").size(),
            1u);
  // A header without the satellite count gives nothing.
  const auto none = blackbox_file(s, {"time,GPS_fixType,GPS_coord[0],GPS_coord[1]", "1,2,50,1"});
  EXPECT_FALSE(bbox_search::base_position("blackbox_decode", none, 1, {}));
  EXPECT_FALSE(bbox_search::base_position("no-such-decoder", file, 1, {}));
}

TEST(BaseSearch, ADecoderThatHangsCountsAsNoAnswer) {
  replaytest::Standins s;
  const std::string slow = s.file("slow-decoder");
  // The header is printed before the hang, so the reader has output but no end of file. With exec
  // the sleep takes over the shell's process, and ending that process leaves no child holding the
  // pipe open.
  testsupport::write_file(slow,
                          "#!/bin/sh\necho 'GPS_fixType,GPS_numSat,GPS_coord[0],GPS_coord[1]'\n"
                          "exec sleep 60\n");
  chmod(slow.c_str(), 0755);
  const int64_t t0 = g_get_monotonic_time();
  EXPECT_FALSE(bbox_search::base_position(slow, "/nonexistent", 1, {}, 300));
  // Microseconds: 20 s is far above the limit passed in and well below the 60 s sleep, so waiting
  // for the script to finish would fail here.
  EXPECT_LT(g_get_monotonic_time() - t0, 20 * 1000000);  // a guard, not a timing target
}

TEST(BoxFinder, ReportsTheBoxOnTheMainLoopAndIsJoined) {
  replaytest::Standins s;
  // Rows two and four lie far outside but have a poor fix type or only 3 satellites, so they must
  // not widen the box spanned by rows one and three.
  const auto file = blackbox_file(
      s, {kHeader, "1,1,2,9,50.5,-1.5", "2,2,1,9,10,10", "3,3,2,12,50.9,-1.1", "4,4,2,3,60,60"});
  BBoxFinder finder;
  std::optional<bbox_search::Box> got;
  finder.find("blackbox_decode", file, 1, {}, [&](const bbox_search::Box& b) { got = b; });
  ASSERT_TRUE(testsupport::pump_until([&] { return !finder.busy(); }));
  ASSERT_TRUE(got);
  EXPECT_DOUBLE_EQ(got->left, -1.5);
  EXPECT_DOUBLE_EQ(got->bottom, 50.5);
  EXPECT_DOUBLE_EQ(got->right, -1.1);
  EXPECT_DOUBLE_EQ(got->top, 50.9);
}

// No good fix leaves the start bounds, which are no box at all; a decoder that cannot be
// started still has its thread joined.
TEST(BoxFinder, NoGoodFixOrNoDecoderGivesNoBox) {
  replaytest::Standins s;
  const auto file = blackbox_file(s, {kHeader, "1,1,1,3,50.5,-1.5"});
  for (const std::string decoder : {"blackbox_decode", "no-such-decoder"}) {
    BBoxFinder finder;
    bool called = false;
    finder.find(decoder, file, 1, {}, [&](const bbox_search::Box&) { called = true; });
    ASSERT_TRUE(testsupport::pump_until([&] { return !finder.busy(); })) << decoder;
    // Runs whatever is still queued on the main loop, since a late callback would otherwise go
    // unnoticed.
    testsupport::drain();
    EXPECT_FALSE(called) << decoder;
  }
  EXPECT_FALSE(bbox_search::Box{}.valid());
}

TEST(ZoneCommand, TheLastLineNamesTheZone) {
  replaytest::Standins s;
  LogTail tail;
  EXPECT_EQ(zone_lookup::run_command("zone-standin", 50.910640, -1.5355), "Europe/London");
  const auto argv = s.events("argv");
  ASSERT_EQ(argv.size(), 1u);
  // Coordinates reach the command with six decimals, latitude first.
  EXPECT_EQ(argv[0].argv, (std::vector<std::string>{"50.910640", "-1.535500"}));
  EXPECT_EQ(tail.lines_with("zone-standin 50.910640 -1.535500 : Europe/London").size(), 1u);
  EXPECT_FALSE(zone_lookup::run_command("no-such-zone-command", 1, 2));
  s.set_env("STANDIN_ZONE_SLEEP", "60");
  EXPECT_FALSE(zone_lookup::run_command("zone-standin", 1, 2, 300));
}

// A loopback geonames service.
class Geonames {
 public:
  explicit Geonames(std::string body, unsigned status = 200)
      : body_(std::move(body)), status_(status) {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server_, "/timezoneJSON", &Geonames::handle, this, nullptr);
    GError* err = nullptr;
    // Port 0 lets the system pick a free port, which is then read back from the server's own
    // address.
    EXPECT_TRUE(soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &err));
    GSList* uris = soup_server_get_uris(server_);
    port_ = soup_uri_get_port(static_cast<SoupURI*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(soup_uri_free));
    // The client finds this server through the environment, so the object must exist before the
    // lookup and only one can be in use at a time.
    g_setenv("TOVO_GEONAMES_URL", ("http://127.0.0.1:" + std::to_string(port_)).c_str(), TRUE);
  }
  ~Geonames() {
    g_unsetenv("TOVO_GEONAMES_URL");
    g_object_unref(server_);
  }
  std::string query;

 private:
  // Static because libsoup takes a plain C callback; the object comes back through the user data
  // pointer.
  static void handle(SoupServer*, SoupMessage* msg, const char*, GHashTable*, SoupClientContext*,
                     gpointer self) {
    auto* g = static_cast<Geonames*>(self);
    SoupURI* uri = soup_message_get_uri(msg);
    g->query = soup_uri_get_query(uri) ? soup_uri_get_query(uri) : "";
    soup_message_set_status(msg, g->status_);
    soup_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, g->body_.c_str(),
                              g->body_.size());
  }
  SoupServer* server_ = nullptr;
  std::string body_;
  unsigned status_;
  unsigned port_ = 0;
};

TEST(GeonamesLookup, TheTimezoneIdOfTheReply) {
  Geonames server(R"({"timezoneId":"Europe/London","gmtOffset":0})");
  LogTail tail;
  GeonamesClient client;
  // The outer optional says that the callback has run, the inner one whether it brought a zone, so
  // a failed lookup can be told from one still pending.
  std::optional<std::optional<std::string>> got;
  client.lookup(50.91064, -1.5355, "a user&x=1", [&](std::optional<std::string> z) { got = z; });
  ASSERT_TRUE(testsupport::pump_until([&] { return got.has_value(); }));
  EXPECT_EQ(*got, "Europe/London");
  // The user name is escaped, so it cannot add query keys.
  EXPECT_EQ(server.query, "lat=50.910640&lng=-1.535500&username=a%20user%26x%3D1");
  EXPECT_EQ(tail.lines_with("Geonames 50.910640 -1.535500 Europe/London").size(), 1u);
}

TEST(GeonamesLookup, NoZoneLogsTheRequestWithTheUserMasked) {
  struct Case {
    const char* body;
    unsigned status;
    const char* logged;
  };
  // The three replies fail in different ways: JSON without a zone and an HTTP error have their
  // body logged, while text that is not JSON under status 200 has the status logged.
  const Case cases[] = {
      {R"({"status":{"message":"user does not exist."}})", 200, "Geonames TZ: {\"status\""},
      {"not json", 200, "Geonames resp error: 200"},
      {"busy", 503, "Geonames TZ: busy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Geonames server(c.body, c.status);
    LogTail tail;
    GeonamesClient client;
    std::optional<std::optional<std::string>> got;
    client.lookup(1, 2, "secretuser", [&](std::optional<std::string> z) { got = z; });
    ASSERT_TRUE(testsupport::pump_until([&] { return got.has_value(); }));
    EXPECT_FALSE(*got);
    EXPECT_TRUE(tail.wait_for(c.logged));
    EXPECT_EQ(tail.text().find("secretuser"), std::string::npos);
    EXPECT_EQ(tail.lines_with("username=****").size(), 1u);
  }
}

}  // namespace
