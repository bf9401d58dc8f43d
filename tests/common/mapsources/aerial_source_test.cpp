// SPDX-License-Identifier: GPL-3.0-or-later
// The aerial source: metadata from a service on loopback, the stored template and the
// built-in one, and the whole read with a tile fetched through the running proxy.
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <future>

#include "http_client.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "mapsources/bing_map.hpp"
#include "mapsources/json_map_def.hpp"
#include "test_support.hpp"
#include "upstream_server.hpp"

namespace {

// The port of an aerial source's template, empty when the template has another form.
std::string proxy_port(const std::string& uri) {
  const std::string pre = "http://localhost:", post = "/quadkey-proxy/#Z#/#X#/#Y#.png";
  if (uri.size() <= pre.size() + post.size() || uri.rfind(pre, 0) != 0 ||
      uri.compare(uri.size() - post.size(), post.size(), post) != 0)
    return {};
  std::string port = uri.substr(pre.size(), uri.size() - pre.size() - post.size());
  return port.find_first_not_of("0123456789") == std::string::npos ? port : "";
}

// Turns the main loop, where the proxy answers, until the request made on another
// thread has its reply.
bool answered(const std::future<HttpReply>& reply) {
  return testsupport::pump_until(
      [&] { return reply.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
      20000);
}

std::string metadata_reply(const std::string& image_url) {
  return R"({"resourceSets": [{"resources": [{"imageUrl": ")" + image_url +
         R"(", "imageWidth": 256, "imageryProviders": [
      {"attribution": "(c) World One", "coverageAreas": [
        {"zoomMin": 1, "zoomMax": 21, "bbox": [-90, -180, 0, 0]},
        {"zoomMin": 3, "zoomMax": 9, "bbox": [0, 0, 90, 180]}]},
      {"attribution": "(c) Local", "coverageAreas": [
        {"zoomMin": 5, "zoomMax": 19, "bbox": [50, 0, 51, 1]}]},
      {"attribution": "(c) World Two", "coverageAreas": [
        {"zoomMin": 2, "zoomMax": 12, "bbox": [-90, -180, 90, 180]}]}]}]}]})";
}

class AerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_remove(bing_map::blast_path().c_str());
    g_setenv("TOVO_IMAGERY_METADATA_HOST", up_.base().c_str(), TRUE);
    g_setenv("TOVO_IMAGERY_KEY", "c2VjcmV0LWtleQ==", TRUE);  // "secret-key"
    g_unsetenv("TOVO_AERIAL_TILE_HOST");
  }
  void TearDown() override {
    g_unsetenv("TOVO_IMAGERY_METADATA_HOST");
    g_unsetenv("TOVO_IMAGERY_KEY");
    g_unsetenv("TOVO_AERIAL_TILE_HOST");
  }
  bool blast_exists() { return g_file_test(bing_map::blast_path().c_str(), G_FILE_TEST_EXISTS); }

  UpstreamServer up_;
};

TEST_F(AerialTest, MetadataGivesZoomLicenceAndStoredTemplate) {
  up_.set_metadata(metadata_reply(up_.base() + "/tiles/a0.jpeg?g=77&n=z"));
  bing_map::Result r = bing_map::get_source();
  EXPECT_TRUE(r.parsed);
  ASSERT_EQ(up_.requests().size(), 1u);
  EXPECT_EQ(up_.requests()[0],
            "/REST/V1/Imagery/Metadata/Aerial/0,0?"
            "zl=1&include=ImageryProviders&key=secret-key");
  EXPECT_EQ(r.source.id, "BingProxy");
  EXPECT_EQ(r.source.name, "Bing Proxy");
  EXPECT_EQ(r.source.min_zoom, 0);
  EXPECT_EQ(r.source.max_zoom, 19);
  EXPECT_EQ(r.source.tile_size, 256);
  EXPECT_EQ(r.source.license, "(c) World One, (c) World Two");
  std::string tmpl = up_.base() + "/tiles/a#Q#.jpeg?g=77&n=z";
  ASSERT_TRUE(r.tmpl);
  EXPECT_EQ(*r.tmpl, tmpl);
  EXPECT_EQ(testsupport::read_file(bing_map::blast_path()), tmpl);

  // The service gone, the stored template stands in.
  up_.set_metadata("", 500);
  r = bing_map::get_source();
  EXPECT_FALSE(r.parsed);
  ASSERT_TRUE(r.tmpl);
  EXPECT_EQ(*r.tmpl, tmpl);
  EXPECT_EQ(r.source.license, bing_map::builtin_source().license);
}

TEST_F(AerialTest, FallbacksWithoutMetadata) {
  up_.set_metadata("", 401);
  // Neither a stored nor a tile host: no template.
  EXPECT_FALSE(bing_map::get_source().tmpl);

  g_setenv("TOVO_AERIAL_TILE_HOST", "127.0.0.1:9", TRUE);
  bing_map::Result r = bing_map::get_source();
  ASSERT_TRUE(r.tmpl);
  EXPECT_EQ(*r.tmpl, "http://127.0.0.1:9/tiles/a#Q#.jpeg?g=6187");
  EXPECT_EQ(r.source.min_zoom, 0);
  EXPECT_EQ(r.source.max_zoom, 19);
  EXPECT_EQ(r.source.tile_size, 256);
  EXPECT_FALSE(blast_exists());

  // A stored line wins over the tile host; only its first line counts; empty gives none.
  testsupport::write_file(bing_map::blast_path(), "http://s.test/a#Q#.png\nrest");
  EXPECT_EQ(bing_map::get_source().tmpl.value_or(""), "http://s.test/a#Q#.png");
  testsupport::write_file(bing_map::blast_path(), "");
  EXPECT_FALSE(bing_map::get_source().tmpl);
}

TEST_F(AerialTest, OddMetadataReplies) {
  // Not JSON: logged, built-in values kept.
  up_.set_metadata("<html>");
  const testsupport::LogTail log;
  bing_map::Result r = bing_map::get_source();
  EXPECT_FALSE(r.parsed);
  EXPECT_NE(log.text().find("bing parser "), std::string::npos);

  // No coverage: the built-in zoom range and tile size stay.
  up_.set_metadata(R"({"resourceSets": [{"resources": [{"imageUrl": "http://s.test/x/y"}]}]})");
  g_setenv("TOVO_AERIAL_TILE_HOST", "127.0.0.1:9", TRUE);
  r = bing_map::get_source();
  EXPECT_TRUE(r.parsed);
  EXPECT_EQ(r.source.min_zoom, 0);
  EXPECT_EQ(r.source.max_zoom, 19);
  EXPECT_EQ(r.source.tile_size, 256);
  // An image URL too short for a tile name falls back like a missing one.
  EXPECT_EQ(r.tmpl.value_or(""), "http://127.0.0.1:9/tiles/a#Q#.jpeg?g=6187");
  EXPECT_FALSE(blast_exists());
}

TEST(ImageUrl, Template) {
  EXPECT_EQ(bing_map::template_from_image_url("http://h.test/tiles/a1.jpeg?g=1"),
            "http://h.test/tiles/a#Q#.jpeg?g=1");
  EXPECT_EQ(bing_map::template_from_image_url("https://h.test/t/r3.png/extra"),
            "https://h.test/t/r#Q#.png/extra");
  EXPECT_EQ(bing_map::template_from_image_url("http://h.test/tiles"), "");
}

TEST_F(AerialTest, ReadSourcesServesTilesThroughTheProxy) {
  up_.set_metadata(metadata_reply(up_.base() + "/tiles/a0.jpeg?g=5"));
  testsupport::TempDir d;
  testsupport::write_file(d.file("s.json"), R"({"sources": [{"id": "BingProxy"},
    {"id": "topo", "uri_format": "http://t.test/#Z#"}]})");
  JsonMapDef defs;
  auto v = defs.read_json_sources(d.file("s.json"), false);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].id, "BingProxy");
  EXPECT_EQ(v[1].id, "topo");
  EXPECT_EQ(defs.id(), "BingProxy");
  std::string port = proxy_port(v[0].uri_format);
  ASSERT_NE(port, "") << v[0].uri_format;
  std::string url = "http://127.0.0.1:" + port + "/quadkey-proxy/3/5/2.png";

  // The proxy answers on this thread's main loop.
  auto reply = std::async(std::launch::async, [url] { return http_request("GET", url); });
  ASSERT_TRUE(answered(reply));
  HttpReply r = reply.get();
  EXPECT_EQ(r.status, 200u);
  EXPECT_EQ(r.body, "tile:121");
  EXPECT_EQ(up_.requests().back(), "/tiles/a121.jpeg?g=5");

  // Offline the aerial proxy still runs and answers 404; no file gives only it, and so
  // does a file that cannot be read, which is logged.
  const testsupport::LogTail log;
  EXPECT_EQ(defs.read_json_sources(d.file("absent.json"), true).size(), 1u);
  EXPECT_NE(log.text().find("mapsources : "), std::string::npos);
  auto off = defs.read_json_sources(std::nullopt, true);
  ASSERT_EQ(off.size(), 1u);
  port = proxy_port(off[0].uri_format);
  ASSERT_NE(port, "") << off[0].uri_format;
  url = "http://127.0.0.1:" + port + "/quadkey-proxy/3/5/2.png";
  reply = std::async(std::launch::async, [url] { return http_request("GET", url); });
  ASSERT_TRUE(answered(reply));
  EXPECT_EQ(reply.get().status, 404u);
}

TEST_F(AerialTest, DamagedOrMissingTemplateLeavesTheAerialSourceOut) {
  up_.set_metadata("", 503);
  testsupport::write_file(bing_map::blast_path(), "http://s.test/a#Z#.png");
  JsonMapDef defs;
  auto v = defs.read_json_sources(std::nullopt, false);
  EXPECT_TRUE(v.empty());
  EXPECT_NE(
      testsupport::LogTail::whole().text().find("Invalid quadkeys URI (http://s.test/a#Z#.png)"),
      std::string::npos);
  g_remove(bing_map::blast_path().c_str());
  EXPECT_TRUE(defs.read_json_sources(std::nullopt, false).empty());
}

}  // namespace
