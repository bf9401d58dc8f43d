// SPDX-License-Identifier: GPL-3.0-or-later
// The elevation service client against a loopback HTTP server: the request it sends, the
// replies it reads and every way a request can fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/http/bing_elevations.hpp"
#include "http_test_server.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

using bing_elevations::encode_points;
using httptest::Reply;
using httptest::Request;
using httptest::Server;

namespace {

constexpr const char* kKeyText = "dGVzdC1rZXk=";  // "test-key"

// Turns the callback into a return value by pumping the main loop for up to 20 seconds. An empty
// optional means no answer came in time, while an engaged but empty vector is the client's way of
// saying it has no elevations, so callers assert the optional before they look inside.
std::optional<std::vector<int>> fetch(const std::vector<bing_elevations::Point>& pts, int n) {
  std::optional<std::vector<int>> got;
  bing_elevations::get_elevations(pts, n, [&](std::vector<int> e) { got = std::move(e); });
  EXPECT_FALSE(got) << "the answer must come from the main loop";
  EXPECT_TRUE(testsupport::pump_until([&] { return got.has_value(); }, 20000));
  return got;
}

// The client takes its key and base address from the environment, which outlives a test. Clearing
// both variables afterwards keeps one test's server address from reaching the next.
class Elevations : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TOVO_MAPS_KEY", kKeyText, 1); }
  void TearDown() override {
    unsetenv("TOVO_MAPS_KEY");
    unsetenv("TOVO_MAPS_REST_URL");
  }
  void use(const Server& s) { setenv("TOVO_MAPS_REST_URL", s.base().c_str(), 1); }
};

}  // namespace

// Each point is stored as its step from the one before, in units of 0.00001 degrees. In the first
// case the latitude step 1 zig-zags to 2 and the longitude step stays 0; the pair folds into (2 +
// 0) * (2 + 0 + 1) / 2 + 2 = 5, and 5 counted from A = 0 is F.
TEST(ElevationEncoding, Cases) {
  struct Case {
    std::vector<bing_elevations::Point> pts;
    int n;
    const char* text;
  } cases[] = {
      {{{0.00001, 0}}, -1, "F"},
      {{{0, -0.00001}}, -1, "B"},  // -1 zig-zags to 1
      {{{0, 0}}, -1, "A"},         // a zero step still takes a character
      {{{0.00001, 0}, {0.00001, 0}}, -1, "FA"},
      {{{0.000014, 0}, {0.00001, 0.000004}}, -1, "FA"},  // equal after rounding
      {{{0.00001, 0}, {0.5, 0.5}}, 1, "F"},              // only the first n points
      {{{0.00001, 0}}, 0, ""},
      {{{0.00001, 0}}, 5, "F"},  // n beyond the list is the whole list
  };
  for (const auto& c : cases) EXPECT_EQ(encode_points(c.pts, c.n), c.text) << c.text;
  // Wide steps take several characters, with the continuation offset on all but the last.
  std::string far = encode_points({{54.35301, -4.52301}, {-33.8688, 151.2093}}, -1);
  EXPECT_GT(far.size(), 2u);
  EXPECT_EQ(
      far.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-"),
      std::string::npos);
}

TEST_F(Elevations, ServiceSettingsFromTheEnvironment) {
  unsetenv("TOVO_MAPS_REST_URL");
  auto s = bing_elevations::service_from_environment();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->base, "https://dev.virtualearth.net");
  EXPECT_EQ(s->key, "test-key");
  // The trailing slash is dropped, so a request path that starts with a slash can be appended as
  // it is.
  setenv("TOVO_MAPS_REST_URL", "http://127.0.0.1:9/", 1);
  EXPECT_EQ(bing_elevations::service_from_environment()->base, "http://127.0.0.1:9");
  unsetenv("TOVO_MAPS_KEY");
  std::string why;
  EXPECT_FALSE(bing_elevations::service_from_environment(&why));
  EXPECT_EQ(why, "TOVO_MAPS_KEY is not set");
}

TEST_F(Elevations, SendsTheListAndReadsEveryElevationsArray) {
  // A resource without elevations and a set without resources stand beside good ones; they must be
  // passed over without ending the read or adding an entry.
  Server s([](const Request&) {
    return Reply{200, R"({"resourceSets":[{"resources":[{"elevations":[10,20]},{"x":1}]},)"
                      R"({"resources":[{"elevations":[-3]}]},{"other":[]}]})"};
  });
  use(s);
  auto got = fetch({{0.00001, 0}, {0.00001, 0}, {0, -0.00001}}, -1);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<int>{10, 20, -3}));
  ASSERT_EQ(s.requests().size(), 1u);
  const Request& r = s.requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/REST/V1/Elevation/List/");
  EXPECT_EQ(r.query, "key=test-key");
  EXPECT_EQ(r.body, "points=FAE");
  EXPECT_EQ(r.headers.at("Accept"), "*/*");
  EXPECT_EQ(r.headers.at("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(r.headers.at("Content-Length"), "10");
}

TEST_F(Elevations, KeyIsEscapedInTheQuery) {
  Server s([](const Request&) { return Reply{200, R"({"resourceSets":[]})"}; });
  use(s);
  // Unescaped, the ampersand would end the parameter and the hash would start a fragment, so the
  // service would see only part of the key.
  setenv("TOVO_MAPS_KEY", "YSZiPWMjZA==", 1);  // "a&b=c#d"
  ASSERT_TRUE(fetch({{1, 1}}, -1));
  ASSERT_EQ(s.requests().size(), 1u);
  EXPECT_EQ(s.requests()[0].query, "key=a%26b%3Dc%23d");
}

// The 404 carries a usable body, so the status alone must rule it out. In the padded case the
// limit for one point is 8 + 4096 = 4104 bytes; the elevation lies well before the cut, yet
// nothing from a reply that no longer parses is handed on.
TEST_F(Elevations, FailedRepliesGiveNoElevations) {
  struct Case {
    Reply reply;
    const char* log;  // expected in the program log, "" for nothing
  } cases[] = {
      {{404, R"({"resourceSets":[{"resources":[{"elevations":[1]}]}]})"}, ""},
      {{500, "oops"}, ""},
      {{200, "not json"}, "JSON parse: "},
      {{200, ""}, ""},
      {{200, R"({"resourceSets":[{"resources":[{}]}]})"}, ""},
      {{200, R"({"resourceSets":{"resources":[]}})"}, ""},
      // Longer than 8 bytes per point plus 4096: cut short, so no longer JSON.
      {{200, R"({"resourceSets":[{"resources":[{"elevations":[1]}]}],"pad":")" +
                 std::string(5000, 'x') + "\"}"},
       "JSON parse: "},
  };
  for (const auto& c : cases) {
    Server s([&](const Request&) { return c.reply; });
    use(s);
    testsupport::LogTail log;
    auto got = fetch({{1, 2}}, -1);
    std::string err = log.messages();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty()) << c.reply.status << " " << c.reply.body.substr(0, 40);
    if (*c.log)
      EXPECT_EQ(err.rfind(c.log, 0), 0u) << err;
    else
      EXPECT_EQ(err, "");
  }
}

TEST_F(Elevations, ShortReplyIsHandedOnForTheCallerToCheck) {
  Server s([](const Request&) {
    return Reply{200, R"({"resourceSets":[{"resources":[{"elevations":[7]}]}]})"};
  });
  use(s);
  // Three points go out and one elevation comes back without complaint, so a caller has to compare
  // the sizes before it pairs elevations with points.
  auto got = fetch({{1, 2}, {1, 2}, {3, 4}}, -1);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, std::vector<int>{7});
}

TEST_F(Elevations, RefusedConnectionReportsWithoutTheKey) {
  std::string base = "http://127.0.0.1:" + std::to_string(httptest::refused_port());
  setenv("TOVO_MAPS_REST_URL", base.c_str(), 1);
  testsupport::LogTail log;
  auto got = fetch({{1, 2}}, -1);
  std::string err = log.messages();
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  EXPECT_EQ(err.rfind("Get elevs : ", 0), 0u) << err;
  // The key travels in the query of the address, so an error text that quoted the whole address
  // would put it in the log.
  EXPECT_EQ(err.find("test-key"), std::string::npos) << err;
}

TEST_F(Elevations, MissingOrBadKeySendsNothing) {
  Server s([](const Request&) { return Reply{200, "{}"}; });
  use(s);
  for (const char* key : {"", "not base64!"}) {
    setenv("TOVO_MAPS_KEY", key, 1);
    testsupport::LogTail log;
    auto got = fetch({{1, 2}}, -1);
    std::string err = log.messages();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty());
    EXPECT_NE(err.find("TOVO_MAPS_KEY"), std::string::npos) << err;
  }
  unsetenv("TOVO_MAPS_KEY");
  // Checks only that an answer arrives; the request count below covers this call and both bad
  // keys.
  EXPECT_TRUE(fetch({{1, 2}}, -1));
  EXPECT_TRUE(s.requests().empty());
}

TEST_F(Elevations, NoPointsAnswersEmptyWithoutARequest) {
  Server s([](const Request&) { return Reply{200, "{}"}; });
  use(s);
  // fetch also checks that this shortcut answers from the main loop and not inside the call.
  auto got = fetch({}, -1);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  EXPECT_TRUE(s.requests().empty());
}
