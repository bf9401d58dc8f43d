// SPDX-License-Identifier: GPL-3.0-or-later
// The map-sources file and the proxy programs it names.
#include "mapsources/json_map_def.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <vector>

#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

using testsupport::TempDir;
using testsupport::write_file;

std::string log_text() { return testsupport::LogTail::whole().text(); }

bool running(const JsonMapDef& defs, pid_t pid) {
  const auto& p = defs.pids();
  return std::find(p.begin(), p.end(), pid) != p.end();
}

// Lets the child watches reap what ended; true once `pid` left the list.
bool wait_reaped(const JsonMapDef& defs, pid_t pid) {
  return testsupport::pump_until([&] { return !running(defs, pid); }, 10000);
}

// The sources of a file that must read.
std::vector<MapSource> sources_of(JsonMapDef& defs, const std::string& path) {
  std::string error;
  auto v = defs.read_file_sources(path, &error);
  EXPECT_TRUE(v) << error;
  return v.value_or(std::vector<MapSource>{});
}

TEST(MapSourcesFile, GoodFileInOrderWithAllMembers) {
  JsonMapDef defs;
  TempDir d;
  write_file(d.file("sources.json"), R"({"other": 1, "sources": [
    {"id": "topo", "name": "Topo", "license": "(c) T", "license_uri": "http://t.test/l",
     "min_zoom": 2, "max_zoom": 17, "tile_size": 512,
     "uri_format": "http://t.test/#Z#/#X#/#Y#.png", "extra": true},
    {"id": "sea", "name": "Sea", "license": "(c) S", "license_uri": "http://s.test/l",
     "min_zoom": 0, "max_zoom": 12, "tile_size": 256, "uri_format": "http://s.test/#Z#"}]})");
  auto v = sources_of(defs, d.file("sources.json"));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].id, "topo");
  EXPECT_EQ(v[0].name, "Topo");
  EXPECT_EQ(v[0].license, "(c) T");
  EXPECT_EQ(v[0].license_uri, "http://t.test/l");
  EXPECT_EQ(v[0].min_zoom, 2);
  EXPECT_EQ(v[0].max_zoom, 17);
  EXPECT_EQ(v[0].tile_size, 512);
  EXPECT_EQ(v[0].projection, 0);
  EXPECT_EQ(v[0].uri_format, "http://t.test/#Z#/#X#/#Y#.png");
  EXPECT_FALSE(v[0].desc);
  EXPECT_EQ(v[1].id, "sea");
  EXPECT_EQ(v[1].uri_format, "http://s.test/#Z#");
}

TEST(MapSourcesFile, MissingMembersReadEmptyOrZero) {
  JsonMapDef defs;
  TempDir d;
  write_file(d.file("s.json"), R"({"sources": [{"id": "bare"},
    {"id": 7, "name": ["x"], "min_zoom": "3", "max_zoom": 4.0}]})");
  auto v = sources_of(defs, d.file("s.json"));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].id, "bare");
  EXPECT_EQ(v[0].name, "");
  EXPECT_EQ(v[0].license, "");
  EXPECT_EQ(v[0].uri_format, "");
  EXPECT_EQ(v[0].min_zoom, 0);
  EXPECT_EQ(v[0].tile_size, 0);
  // Members of the wrong type read as missing.
  EXPECT_EQ(v[1].id, "");
  EXPECT_EQ(v[1].name, "");
  EXPECT_EQ(v[1].min_zoom, 0);
  EXPECT_EQ(v[1].max_zoom, 4);
}

// A file that cannot be read or is no JSON is refused with the reason; a JSON file of
// another shape gives no sources.
TEST(MapSourcesFile, BadFilesGiveNothing) {
  JsonMapDef defs;
  TempDir d;
  struct Case {
    const char* text;
    bool refused;
  } cases[] = {{"{\"sources\": [", true},   {"not json", true},
               {"[1, 2]", false},           {"{\"sources\": {\"id\": \"x\"}}", false},
               {"{\"source\": []}", false}, {"{\"sources\": [1, \"x\", null]}", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file(d.file("bad.json"), c.text);
    const testsupport::LogTail log;
    std::string error;
    auto v = defs.read_file_sources(d.file("bad.json"), &error);
    EXPECT_EQ(!v, c.refused);
    EXPECT_EQ(error.empty(), !c.refused) << error;
    if (v) {
      EXPECT_TRUE(v->empty());
    }
    EXPECT_EQ(log.text(), "");  // the caller logs it
  }
  std::string error;
  EXPECT_FALSE(defs.read_file_sources(d.file("absent.json"), &error));
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
}

TEST(MapSourcesFile, TheAerialSourceCannotBeRedefined) {
  JsonMapDef defs;
  TempDir d;
  g_setenv("TOVO_AERIAL_LICENSE_URI", "http://aerial.test/maps", TRUE);
  write_file(d.file("s.json"), R"({"sources": [
    {"id": "BingProxy", "name": "Mine", "uri_format": "http://x.test/#Z#"},
    {"id": "a", "uri_format": "http://localhost:21303/quadkey-proxy/#Z#/#X#/#Y#.png"},
    {"id": "b", "license_uri": "http://aerial.test/maps"},
    {"id": "kept", "license_uri": "http://aerial.test/maps/other"},
    {"id": "nolicence"}]})");
  auto v = sources_of(defs, d.file("s.json"));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].id, "kept");
  EXPECT_EQ(v[1].id, "nolicence");
  g_unsetenv("TOVO_AERIAL_LICENSE_URI");
  // Without a licence link of the aerial source, an empty one matches nothing.
  EXPECT_EQ(sources_of(defs, d.file("s.json")).size(), 3u);
}

TEST(ProxyPrograms, FirstLineGivesThePort) {
  JsonMapDef defs;
  TempDir d;
  write_file(d.file("s.json"), R"({"sources": [
    {"id": "p1", "uri_format": "http://file.test/#Z#",
     "spawn": "sh -c 'echo Port: 8123; echo more; exec sleep 60'"},
    {"id": "p2", "uri_format": "http://file.test/#Z#",
     "spawn": "sh -c 'echo listening; exec sleep 60'"},
    {"id": "p3", "spawn": "sh -c 'printf \"Port: 9000\"'"},
    {"id": "p4", "uri_format": "http://file.test/4", "spawn": "true"},
    {"id": "gone", "spawn": "/nonexistent/tile-proxy --port 1"},
    {"id": "unquoted", "spawn": "sh -c 'never closed"}]})");
  size_t before = defs.pids().size();
  auto v = sources_of(defs, d.file("s.json"));
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].id, "p1");
  EXPECT_EQ(v[0].uri_format, "http://localhost:8123/p/#Z#/#X#/#Y#.png");
  EXPECT_EQ(v[1].uri_format, "http://file.test/#Z#");
  // A line cut by the end of the output tells no port.
  EXPECT_EQ(v[2].id, "p3");
  EXPECT_EQ(v[2].uri_format, "");
  EXPECT_EQ(v[3].uri_format, "http://file.test/4");
  std::string log = log_text();
  EXPECT_NE(log.find("External proxy \"sh -c 'echo Port: 8123; echo more; exec sleep 60'\" "
                     "listening on :8123"),
            std::string::npos);
  EXPECT_NE(log.find("Failed to start external proxy /nonexistent/tile-proxy --port 1"),
            std::string::npos);
  EXPECT_NE(log.find("Failed to start external proxy sh -c 'never closed"), std::string::npos);

  ASSERT_GE(defs.pids().size(), before + 2);
  std::vector<pid_t> started = defs.pids();
  defs.killall();
  for (pid_t p : started) EXPECT_TRUE(wait_reaped(defs, p)) << p;
}

TEST(ProxyPrograms, SilentProgramTimesOutWithNoPort) {
  JsonMapDef defs;
  gint64 t0 = g_get_monotonic_time();
  EXPECT_EQ(defs.spawn_proxy("sleep 60"), 0);
  EXPECT_LT(g_get_monotonic_time() - t0, 30 * G_USEC_PER_SEC);
  ASSERT_FALSE(defs.pids().empty());
  pid_t p = defs.pids().back();
  defs.killall();
  EXPECT_TRUE(wait_reaped(defs, p));
  EXPECT_EQ(kill(p, 0) == 0, false);
}

TEST(ProxyPrograms, ProgramRunsInRootWithNullInput) {
  JsonMapDef defs;
  TempDir d;
  std::string out = d.file("env.txt");
  int port = defs.spawn_proxy("sh -c 'pwd > " + out + "; cat >> " + out +
                              "; echo Port: 1; exec sleep 60'");
  EXPECT_EQ(port, 1);
  EXPECT_EQ(testsupport::read_file(out), "/\n");
  defs.killall();
}

}  // namespace
