// SPDX-License-Identifier: GPL-3.0-or-later
// The quadkey tile proxy against a tile server on loopback.
#include "mapsources/soup_proxy.hpp"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <utime.h>

#include <memory>

#include "http_client.hpp"
#include "loop_thread.hpp"
#include "test_support.hpp"
#include "upstream_server.hpp"

namespace {

TEST(Quadkey, Table) {
  struct Case {
    int z, x, y;
    const char* qk;
  } cases[] = {{0, 0, 0, ""},  {1, 0, 0, "0"},   {1, 1, 0, "1"},  {1, 0, 1, "2"},
               {1, 1, 1, "3"}, {3, 5, 2, "121"}, {2, 3, 0, "11"}, {5, 31, 31, "33333"}};
  for (const auto& c : cases) EXPECT_EQ(SoupProxy::quadkey(c.z, c.x, c.y), c.qk) << c.z;
}

TEST(SoupProxyCreate, TemplateMustHoldOneQuadkeyToken) {
  auto p = SoupProxy::create("http://h/tiles/a#Q#.jpeg?g=1");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->prefix(), "http://h/tiles/a");
  EXPECT_EQ(p->suffix(), ".jpeg?g=1");
  EXPECT_FALSE(p->offline());
  for (const char* bad :
       {"http://h/tiles/a.jpeg", "http://h/a#Z#.jpeg", "a#Q#b#c", "#Q", "", "http://h/a#q#.jpeg"}) {
    std::string error;
    EXPECT_FALSE(SoupProxy::create(bad, &error)) << bad;
    EXPECT_EQ(error, "Invalid quadkeys URI (" + std::string(bad) + ")");
  }
}

class ProxyTest : public ::testing::Test {
 protected:
  void SetUp() override { start(up_.base() + "/tiles/a#Q#.jpeg?g=1"); }
  void TearDown() override {
    proxy_loop_.run([this] { proxy_.reset(); });
  }
  void start(const std::string& tmpl) {
    proxy_loop_.run([&] {
      proxy_.reset();
      proxy_ = SoupProxy::create(tmpl);
      ASSERT_TRUE(proxy_);
      proxy_->set_cache_id("BingProxy");
      auto port = proxy_->listen_local();
      ASSERT_TRUE(port);
      port_ = *port;
    });
  }
  std::string url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  UpstreamServer up_;
  LoopThread proxy_loop_;
  std::unique_ptr<SoupProxy> proxy_;
  unsigned port_ = 0;
};

TEST_F(ProxyTest, GetFetchesTheQuadkeyAndAnswersPng) {
  struct Case {
    const char* path;
    const char* upstream;
  } cases[] = {{"/quadkey-proxy/3/5/2.png", "/tiles/a121.jpeg?g=1"},
               {"/quadkey-proxy/0/0/0.png", "/tiles/a.jpeg?g=1"},
               {"/anything/else/1/1/0.png", "/tiles/a1.jpeg?g=1"}};
  for (const auto& c : cases) {
    HttpReply r = http_request("GET", url(c.path));
    EXPECT_EQ(r.status, 200u) << c.path;
    EXPECT_EQ(r.content_type, "image/png");
    EXPECT_EQ(r.server, "qk-proxy/1.0");
    ASSERT_FALSE(up_.requests().empty());
    EXPECT_EQ(up_.requests().back(), c.upstream);
    std::string qk = std::string(c.upstream).substr(8);
    EXPECT_EQ(r.body, "tile:" + qk.substr(0, qk.find('.')));
  }
}

TEST_F(ProxyTest, UpstreamStatusIsPassedOnWithoutBody) {
  up_.set_missing({"121"});
  HttpReply r = http_request("GET", url("/quadkey-proxy/3/5/2.png"));
  EXPECT_EQ(r.status, 404u);
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(r.server, "qk-proxy/1.0");
}

TEST_F(ProxyTest, UnreachableUpstreamAnswersBadGateway) {
  unsigned dead;
  {
    UpstreamServer gone;
    dead = gone.port();
  }
  start("http://127.0.0.1:" + std::to_string(dead) + "/tiles/a#Q#.jpeg");
  HttpReply r = http_request("GET", url("/quadkey-proxy/3/5/2.png"));
  EXPECT_EQ(r.status, 502u);
  EXPECT_EQ(r.body, "");
}

TEST_F(ProxyTest, RefusedRequests) {
  struct Case {
    const char* method;
    const char* path;
  } cases[] = {{"GET", "/2.png"},
               {"GET", "/quadkey-proxy/x/5/2.png"},
               {"GET", "/quadkey-proxy/3/8/2.png"},  // x beyond zoom 3
               {"GET", "/quadkey-proxy/-1/0/0.png"},
               {"POST", "/quadkey-proxy/3/5/2.png"},
               {"PUT", "/quadkey-proxy/3/5/2.png"}};
  for (const auto& c : cases) {
    HttpReply r = http_request(c.method, url(c.path));
    EXPECT_EQ(r.status, 404u) << c.method << " " << c.path;
    EXPECT_EQ(r.server, "qk-proxy/1.0");
  }
  EXPECT_TRUE(up_.requests().empty());
}

TEST_F(ProxyTest, HeadAnswersFromTheTileCache) {
  // The map library's own cache folder; the test's XDG_CACHE_HOME puts it outside the home
  // folder, where the proxy once looked.
  const std::string cache = std::string(g_get_user_cache_dir()) + "/champlain";
  ASSERT_NE(cache, std::string(g_get_home_dir()) + "/.cache/champlain");
  EXPECT_EQ(SoupProxy::cache_root(), cache);
  std::string dir = cache + "/BingProxy/3/5";
  ASSERT_EQ(g_mkdir_with_parents(dir.c_str(), 0755), 0);
  testsupport::write_file(dir + "/2.png", "12345");
  struct utimbuf t = {1230768000, 1230768000};  // 2009-01-01 00:00:00 UTC, a Thursday
  ASSERT_EQ(utime((dir + "/2.png").c_str(), &t), 0);

  HttpReply r = http_request("HEAD", url("/quadkey-proxy/3/5/2.png"));
  EXPECT_EQ(r.status, 200u);
  EXPECT_EQ(r.content_type, "image/png");
  EXPECT_EQ(r.accept_ranges, "bytes");
  EXPECT_EQ(r.content_length, "5");
  EXPECT_EQ(r.last_modified, "Thu, 01 Jan 2009 00:00:00 UTC");
  EXPECT_EQ(r.server, "qk-proxy/1.0");

  for (const char* path :
       {"/quadkey-proxy/3/5/3.png", "/quadkey-proxy/3/5/2.jpg", "/quadkey-proxy/3/5/.png",
        "/quadkey-proxy/3/5/2", "/q/3/5/+2.png", "/q/3/5x/2.png", "/q/3/5/2.png.png"}) {
    HttpReply miss = http_request("HEAD", url(path));
    EXPECT_EQ(miss.status, 404u) << path;
    EXPECT_EQ(miss.server, "qk-proxy/1.0");
  }
  EXPECT_TRUE(up_.requests().empty());
  g_remove((dir + "/2.png").c_str());
}

TEST_F(ProxyTest, OfflineAnswersEverything404WithoutServerHeader) {
  proxy_loop_.run([this] { proxy_->set_offline(true); });
  for (const char* method : {"GET", "HEAD", "POST"}) {
    HttpReply r = http_request(method, url("/quadkey-proxy/3/5/2.png"));
    EXPECT_EQ(r.status, 404u) << method;
    EXPECT_EQ(r.server, "") << method;
  }
  EXPECT_TRUE(up_.requests().empty());
}

}  // namespace
