// SPDX-License-Identifier: GPL-3.0-or-later
// The elevation cache against a loopback elevation service: the table operations, replies
// of the wrong size, and replies that come late or out of order.
#include "core/editor/ev_cache.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "core/http/bing_elevations.hpp"
#include "http_test_server.hpp"
#include "main_loop.hpp"

using httptest::Reply;
using httptest::Request;
using httptest::Server;

namespace {

std::string elevations(std::initializer_list<int> values) {
  std::string s = R"({"resourceSets":[{"resources":[{"elevations":[)";
  bool first = true;
  for (int v : values) {
    if (!first) s += ',';
    first = false;
    s += std::to_string(v);
  }
  return s + "]}]}]}";
}

class EvCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TOVO_MAPS_KEY", "dGVzdC1rZXk=", 1);
    setenv("TOVO_MAPS_REST_URL", server.base().c_str(), 1);
    EvCache::clear();
  }
  void TearDown() override {
    // Whatever is still held is answered, so no request outlives its test.
    for (size_t i = 0; i < server.requests().size(); ++i) server.release(i);
    EXPECT_TRUE(testsupport::pump_until([] { return EvCache::in_flight() == 0; }));
    EvCache::clear();
    unsetenv("TOVO_MAPS_KEY");
    unsetenv("TOVO_MAPS_REST_URL");
  }
  bool wait_answered() {
    return testsupport::pump_until([] { return EvCache::in_flight() == 0; });
  }
  int elev(int index) {
    int e = 0;
    EvCache::get_elev(index, e);
    return e;
  }
  void fill(int n) {
    for (int i = 1; i <= n; ++i) EvCache::append(i, EvCache::UNAVAILABLE);
  }

  // The request body for a list of points.
  static std::string body(const std::vector<geo::Position>& pts) {
    std::vector<bing_elevations::Point> p;
    for (auto q : pts) p.push_back({q.lat, q.lon});
    return "points=" + bing_elevations::encode_points(p, -1);
  }
  // Sends the held reply to the request for those points, once it has arrived (requests
  // made one after the other may reach the server in either order).
  bool release(const std::vector<geo::Position>& pts) {
    const std::string b = body(pts);
    size_t at = 0;
    bool found = testsupport::pump_until([&] {
      for (size_t i = 0; i < server.requests().size(); ++i)
        if (server.requests()[i].body == b) {
          at = i;
          return true;
        }
      return false;
    });
    return found && server.release(at);
  }

  // Replies in turn, for requests made one at a time; or held replies by request body,
  // each sent by release().
  std::vector<Reply> replies;
  std::map<std::string, std::string> held;
  Server server{[this](const Request& r) {
    if (auto it = held.find(r.body); it != held.end())
      return Reply{200, it->second, "application/json", true};
    if (next < replies.size()) return replies[next++];
    return Reply{200, elevations({})};
  }};
  size_t next = 0;
};

}  // namespace

TEST_F(EvCacheTest, TableOperations) {
  int e = 1;
  EXPECT_FALSE(EvCache::get_elev(1, e));
  EXPECT_EQ(e, EvCache::UNAVAILABLE);
  EvCache::append(1, EvCache::UNAVAILABLE);
  EXPECT_FALSE(EvCache::get_elev(1, e));  // stored, but unknown
  EXPECT_EQ(e, -99999);
  EvCache::set_elev(1, 40);
  EvCache::set_elev(-1, 7);  // appended
  EvCache::append(1, 99);    // a second pair of that index is never read
  EXPECT_TRUE(EvCache::get_elev(1, e));
  EXPECT_EQ(e, 40);
  EXPECT_EQ(elev(-1), 7);
  EvCache::set_elev_index(2, 5);
  EvCache::set_elev_index_value(2, 55);
  EvCache::set_elev_index_value(9, 1);  // beyond the table: nothing
  EXPECT_EQ(elev(5), 55);
  EXPECT_EQ(EvCache::pairs().size(), 3u);
  EvCache::clear();
  EXPECT_TRUE(EvCache::pairs().empty());
}

TEST_F(EvCacheTest, RepliesOfTheRightSizeOnly) {
  fill(3);
  replies = {{200, elevations({10, 20})},
             {200, elevations({10, 20, 30})},
             {200, elevations({1, 2})},
             {500, "x"}};
  const std::vector<geo::Position> pts{{50, 1}, {50.1, 1}, {50.2, 1}};
  EvCache::update_all_wp_elevations(pts);
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(elev(1), EvCache::UNAVAILABLE);
  EvCache::update_all_wp_elevations(pts);
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(elev(3), 30);
  EvCache::update_single_elevation(2, 50.1, 1);  // two values for one point
  ASSERT_TRUE(wait_answered());
  EvCache::update_single_elevation(2, 50.1, 1);  // a failed request
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(elev(2), 20);
  EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(EvCacheTest, AnOldReplyDoesNotOverwriteNewerEntries) {
  fill(2);
  const std::vector<geo::Position> before{{50, 1}, {51, 1}}, moved{{51, 1}, {50, 1}},
      again{{50, 2}, {51, 2}}, point{{52, 1}}, last{{50, 3}, {51, 3}}, early{{53, 1}};
  held = {{body(before), elevations({10, 20})}, {body(moved), elevations({11, 21})},
          {body(again), elevations({97, 96})},  {body(point), elevations({98})},
          {body(early), elevations({5})},       {body(last), elevations({6, 7})}};
  EvCache::update_all_wp_elevations(before);
  EvCache::update_all_wp_elevations(moved);  // the rows moved
  ASSERT_TRUE(release(moved));
  ASSERT_TRUE(testsupport::pump_until([&] { return elev(1) == 11; }));
  ASSERT_TRUE(release(before));  // the older one, late
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(elev(1), 11);
  EXPECT_EQ(elev(2), 21);

  // A point asked for alone after the whole list keeps its own value, whichever reply
  // comes first.
  EvCache::update_all_wp_elevations(again);
  EvCache::update_single_elevation(2, 52, 1);
  ASSERT_TRUE(release(point));
  ASSERT_TRUE(testsupport::pump_until([&] { return elev(2) == 98; }));
  ASSERT_TRUE(release(again));
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(elev(1), 97);
  EXPECT_EQ(elev(2), 98);

  // One asked for before a new list is dropped when it comes back after it.
  EvCache::update_single_elevation(1, 53, 1);
  EvCache::update_all_wp_elevations(last);
  ASSERT_TRUE(release(last));
  ASSERT_TRUE(testsupport::pump_until([&] { return elev(1) == 6; }));
  ASSERT_TRUE(release(early));
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(elev(1), 6);
  EXPECT_EQ(elev(2), 7);
}

TEST_F(EvCacheTest, ASinglePointWaitsForTheOneInFlight) {
  fill(2);
  held = {{body({{50.0, 1}}), elevations({100})},
          {body({{50.2, 1}}), elevations({102})},
          {body({{51.0, 1}}), elevations({101})}};
  // A drag: many moves, one request at a time, the latest position sent next.
  EvCache::update_single_elevation(1, 50.0, 1);
  EvCache::update_single_elevation(1, 50.1, 1);
  EvCache::update_single_elevation(1, 50.2, 1);
  EvCache::update_single_elevation(2, 51.0, 1);  // another index goes at once
  ASSERT_TRUE(testsupport::pump_until([&] { return server.held() == 2; }));
  testsupport::drain();
  EXPECT_EQ(server.requests().size(), 2u);
  ASSERT_TRUE(release({{50.0, 1}}));
  // The waiting one is sent when the first came back; the first was for a position since
  // replaced, so it is not applied.
  ASSERT_TRUE(release({{50.2, 1}}));
  ASSERT_TRUE(testsupport::pump_until([&] { return elev(1) == 102; }));
  ASSERT_TRUE(release({{51.0, 1}}));
  ASSERT_TRUE(testsupport::pump_until([&] { return elev(2) == 101; }));
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(server.requests().size(), 3u);  // 50.1 was never sent
}

TEST_F(EvCacheTest, RepliesFromBeforeAClearAreDropped) {
  fill(1);
  held = {{body({{50, 1}, {50.5, 1}}), elevations({10, 11})}, {body({{50, 1}}), elevations({20})}};
  EvCache::update_all_wp_elevations({{50, 1}, {50.5, 1}});
  EvCache::update_single_elevation(1, 50, 1);
  ASSERT_TRUE(testsupport::pump_until([&] { return server.held() == 2; }));
  EvCache::clear();  // a new import
  fill(2);
  ASSERT_TRUE(release({{50, 1}, {50.5, 1}}));
  ASSERT_TRUE(release({{50, 1}}));
  ASSERT_TRUE(wait_answered());
  EXPECT_EQ(elev(1), EvCache::UNAVAILABLE);
  EXPECT_EQ(elev(2), EvCache::UNAVAILABLE);
}
