// SPDX-License-Identifier: GPL-3.0-or-later
// The tile seeder: its table, tile addresses, and seeding into the cache tree from a loopback
// tile server, with the freshness rule, failures, stop and a refused connection.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>

#include "core/http/tile_util.hpp"
#include "http_test_server.hpp"
#include "main_loop.hpp"
#include "output_capture.hpp"
#include "test_support.hpp"

using httptest::Reply;
using httptest::Request;
using httptest::Server;

namespace {

// A seeding run recorded through the seeder's signals.
struct SeedRun {
  std::shared_ptr<TileUtil> tu = TileUtil::create();
  std::vector<TileUtil::TileStats> stats;
  int done = 0;
  // Connecting here, before a run can start, means the first stats are recorded too. The handlers
  // hold the address of this object, so a SeedRun must not be copied or moved.
  SeedRun() {
    tu->signal_show_stats().connect([this](TileUtil::TileStats s) { stats.push_back(s); });
    tu->signal_tile_done().connect([this] { ++done; });
  }
  // Waits for the count of finished runs to grow rather than to be non-zero, so one SeedRun can
  // seed several times. False means the run did not end within 20 seconds.
  bool seed() {
    int before = done;
    tu->start_seeding();
    return testsupport::pump_until([&] { return done > before; }, 20000);
  }
};

Reply tile_reply(const Request& r) {
  if (r.path.find("/404/") != std::string::npos) return Reply{404, "no", "text/plain"};
  return Reply{200, "PNG:" + r.path, "image/png"};
}

void set_age_days(const std::string& path, int days) {
  struct utimbuf t;
  t.actime = t.modtime = std::time(nullptr) - days * 86400L;
  ASSERT_EQ(utime(path.c_str(), &t), 0);
}

// Mirrors the seeder's own cache path. The folder is the user's and not one test's, so each
// seeding test takes its own id to keep the files apart.
std::string cache_root(const std::string& id) {
  return std::string(g_get_user_cache_dir()) + "/champlain/" + id;
}

}  // namespace

TEST(TileTable, WidensEachLowerLevelByOneTile) {
  auto tu = TileUtil::create();
  // A small box well inside one tile at zoom 12.
  int x = 0, y = 0;
  tu->ll2tile(12, &x, &y, 54.35, -4.52);
  double n = 0, w = 0, s = 0, e = 0;
  tu->tile2ll(x, y, 12, &n, &w);
  // The north-west corner of the tile one column and one row further on is this tile's south-east
  // corner. Insetting the box by a quarter on each side then keeps rounding from touching a
  // neighbour.
  tu->tile2ll(x + 1, y + 1, 12, &s, &e);
  double dlat = (n - s) / 4, dlon = (e - w) / 4;
  tu->set_range(s + dlat, w + dlon, n - dlat, e - dlon);
  tu->set_zooms(9, 12);
  TileUtil::TileStats st = tu->build_table();
  // Going down from zoom 12, the one tile grows by one on every side per level: 1, 3, 5 and 7
  // tiles across, squared and summed to 84. The ranges run from the highest zoom to the lowest.
  EXPECT_EQ(st.tiles, 1u + 9u + 25u + 49u);
  EXPECT_EQ(st.skip + st.dl + st.err, 0u);
  ASSERT_EQ(tu->ranges().size(), 4u);
  EXPECT_EQ(tu->ranges()[0].z, 12);
  EXPECT_EQ(tu->ranges()[0].minx, x);
  EXPECT_EQ(tu->ranges()[0].maxy, y);
  EXPECT_EQ(tu->ranges()[3].z, 9);
  EXPECT_EQ(tu->ranges()[3].maxx - tu->ranges()[3].minx, 6);

  // Low levels reach past the edge of the world and are kept as they are.
  tu->set_zooms(0, 2);
  st = tu->build_table();
  EXPECT_EQ(st.tiles, 1u + 9u + 25u);
  EXPECT_EQ(tu->ranges()[2].z, 0);
  // Zoom 0 has the single column 0; two steps of widening make it -2 to 2, five across, hence the
  // 25.
  EXPECT_EQ(tu->ranges()[2].minx, -2);

  tu->set_zooms(5, 4);
  EXPECT_EQ(tu->build_table().tiles, 0u);

  // At zoom 18 this box spans about 260,000 columns by 203,000 rows, some 53 billion tiles, far
  // more than 32 bits can count.
  tu->set_range(-80, -179, 80, 179);
  tu->set_zooms(17, 18);
  EXPECT_EQ(tu->build_table().tiles, UINT32_MAX);  // saturates, never wraps
}

TEST(TileTable, PositionsAndCorners) {
  auto tu = TileUtil::create();
  struct Case {
    int z;
    double lat, lon;
    int x, y;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {1, 0.1, 0.1, 1, 0},
      {1, -0.1, -0.1, 0, 1},
      {2, 60, -170, 0, 1},
      {10, 51.5, -0.12, 511, 340},
      {3, 90, 179.9, 7, 0},  // the pole clamps to the top row
      {3, -90, -180, 0, 7},
  };
  for (const auto& c : cases) {
    int x = -99, y = -99;
    tu->ll2tile(c.z, &x, &y, c.lat, c.lon);
    EXPECT_EQ(x, c.x) << c.z << " " << c.lat << " " << c.lon;
    EXPECT_EQ(y, c.y) << c.z << " " << c.lat << " " << c.lon;
  }
  int y = -1;
  tu->ll2tile(4, nullptr, &y, 0.01, 0);  // either output may be left out
  EXPECT_EQ(y, 7);
  double lat = 1, lon = 1;
  tu->tile2ll(0, 0, 0, &lat, &lon);
  // The latitude limit of Web Mercator, atan(sinh(pi)), where the square map ends.
  EXPECT_NEAR(lat, 85.0511287798, 1e-9);
  EXPECT_DOUBLE_EQ(lon, -180);
  tu->tile2ll(1, 1, 1, &lat, nullptr);
  EXPECT_NEAR(lat, 0, 1e-12);
}

// TMSY counts rows from the south: 2^3 - 1 - 2 = 5. Q gives one base-4 digit per zoom level, a
// column bit plus twice a row bit: column 101 and row 010 give 121, and zoom 0 gives no digits. In
// the last case the hash only separates pieces, so an unknown piece stays without its hashes and
// the final Y is replaced with no hash after it.
TEST(TileTable, Addresses) {
  struct Case {
    const char* uri;
    int z, x, y;
    const char* url;
  } cases[] = {
      {"http://h/#Z#/#X#/#Y#.png", 3, 5, 2, "http://h/3/5/2.png"},
      {"http://h/#Z#/#X#/#TMSY#.png", 3, 5, 2, "http://h/3/5/5.png"},
      {"http://h/a#Q#.jpeg?g=1", 3, 5, 2, "http://h/a121.jpeg?g=1"},
      {"http://h/a#Q#", 0, 0, 0, "http://h/a"},
      {"http://h/fixed.png", 7, 1, 2, "http://h/fixed.png"},
      {"http://h/#x#/#QQ#/#Y", 2, 1, 1, "http://h/x/QQ/1"},  // only exact pieces
  };
  for (const auto& c : cases) EXPECT_EQ(TileUtil::tile_url(c.uri, c.z, c.x, c.y), c.url);
  EXPECT_EQ(TileUtil::tile_path("/c/src", 3, 5, 2), "/c/src/3/5/2.png");
}

// The id becomes a folder name below the cache root, so an empty one, a dot name or one with a
// slash would lead to another folder. set_misc refuses by returning false.
TEST(TileTable, RefusesSourceIdsThatLeaveTheCache) {
  auto tu = TileUtil::create();
  for (const char* id : {"", ".", "..", "../x", "a/b"}) EXPECT_FALSE(tu->set_misc(id, "u")) << id;
  ASSERT_TRUE(tu->set_misc("osm", "u"));
  EXPECT_EQ(tu->cachedir(), cache_root("osm"));
}

TEST(TileSeeding, FetchesEveryTileInOrderIntoTheCacheTree) {
  Server srv(tile_reply);
  SeedRun run;
  ASSERT_TRUE(run.tu->set_misc("order", srv.base() + "/t/#Z#/#X#/#Y#.png"));
  // Zoom 2 box inside tile (2, 1), then zoom 1 widened by one.
  run.tu->set_range(10, 10, 20, 20);
  run.tu->set_zooms(1, 2);
  ASSERT_EQ(run.tu->build_table().tiles, 10u);
  ASSERT_TRUE(run.seed());
  EXPECT_EQ(run.done, 1);
  ASSERT_EQ(srv.requests().size(), 10u);
  std::vector<std::string> want = {"/t/2/2/1.png"};
  // Tile (2, 1) has (1, 0) as its parent, so widening gives columns 0 to 2 and rows -1 to 1.
  // Column 2 and row -1 do not exist at zoom 1 but are requested all the same, column by column.
  for (int x = 0; x <= 2; ++x)
    for (int y = -1; y <= 1; ++y)
      want.push_back("/t/1/" + std::to_string(x) + "/" + std::to_string(y) + ".png");
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(srv.requests()[i].method, "GET");
    EXPECT_EQ(srv.requests()[i].path, want[i]);
  }
  EXPECT_EQ(testsupport::read_file(cache_root("order") + "/2/2/1.png"), "PNG:/t/2/2/1.png");
  EXPECT_EQ(testsupport::read_file(cache_root("order") + "/1/0/-1.png"), "PNG:/t/1/0/-1.png");
  ASSERT_FALSE(run.stats.empty());
  EXPECT_EQ(run.stats.front().dl, 0u);  // at the start
  EXPECT_EQ(run.stats.size(), 11u);     // and after every tile
  EXPECT_EQ(run.stats.back().dl, 10u);
  EXPECT_EQ(run.stats.back().err, 0u);
  EXPECT_TRUE(run.tu->done());
}

TEST(TileSeeding, FreshTilesAreSkippedStaleAndUnagedOnesFetched) {
  Server srv(tile_reply);
  SeedRun run;
  ASSERT_TRUE(run.tu->set_misc("fresh", srv.base() + "/t/#Z#/#X#/#Y#.png"));
  run.tu->set_range(-20, -20, -10, -10);
  run.tu->set_zooms(3, 3);
  ASSERT_EQ(run.tu->build_table().tiles, 1u);
  const auto& r = run.tu->ranges()[0];
  std::string file =
      cache_root("fresh") + "/3/" + std::to_string(r.minx) + "/" + std::to_string(r.miny) + ".png";
  g_mkdir_with_parents((cache_root("fresh") + "/3/" + std::to_string(r.minx)).c_str(), 0755);
  testsupport::write_file(file, "old");
  set_age_days(file, 1);

  // No age given: every tile is fetched.
  ASSERT_TRUE(run.seed());
  EXPECT_EQ(srv.requests().size(), 1u);
  EXPECT_EQ(testsupport::read_file(file), "PNG:" + srv.requests()[0].path);

  // Cached yesterday, 30 days allowed: skipped without a request.
  set_age_days(file, 1);
  run.tu->set_delta(30);
  ASSERT_TRUE(run.seed());
  EXPECT_EQ(srv.requests().size(), 1u);
  // Skips raise no signal of their own, but a run that ends on them shows them once more.
  size_t shown = run.stats.size();
  ASSERT_TRUE(run.seed());
  // One signal at the start and one at the end. skip is 2 because both runs since the age was set
  // passed the tile over.
  EXPECT_EQ(run.stats.size(), shown + 2);
  EXPECT_EQ(run.stats.back().skip, 2u);
  EXPECT_EQ(run.stats.back().dl, 1u);  // counters run on without a rebuild

  // An age past the calendar's range keeps every cached file.
  run.tu->set_delta(4000000000u);
  ASSERT_TRUE(run.seed());
  EXPECT_EQ(srv.requests().size(), 1u);
  run.tu->set_delta(30);

  // Cached 31 days ago: stale, fetched again.
  set_age_days(file, 31);
  // Rebuilding resets the counters, so the figures after the next run are that run's alone.
  EXPECT_EQ(run.tu->build_table().dl, 0u);
  ASSERT_TRUE(run.seed());
  EXPECT_EQ(srv.requests().size(), 2u);
  EXPECT_EQ(run.stats.back().dl, 1u);
  EXPECT_EQ(run.stats.back().skip, 0u);
}

TEST(TileSeeding, FailuresAreCountedAndWriteNothing) {
  // Zoom 1 tiles fail; rows are asked counted from the south.
  Server srv([](const Request& r) {
    if (r.path.rfind("/1/", 0) == 0) return Reply{404, "no", "text/plain"};
    return Reply{200, "PNG:" + r.path, "image/png"};
  });
  SeedRun run;
  ASSERT_TRUE(run.tu->set_misc("fail", srv.base() + "/#Z#/#X#/#TMSY#"));
  run.tu->set_range(10, 10, 20, 20);
  run.tu->set_zooms(1, 2);
  run.tu->build_table();
  {
    testsupport::StdoutCapture quiet_out;
    testsupport::StderrCapture quiet_err;
    ASSERT_TRUE(run.seed());
  }
  ASSERT_EQ(srv.requests().size(), 10u);
  EXPECT_EQ(srv.requests()[0].path, "/2/2/2");
  EXPECT_EQ(srv.requests()[1].path, "/1/0/2");  // row -1 of zoom 1
  EXPECT_EQ(run.stats.back().err, 9u);
  EXPECT_EQ(run.stats.back().dl, 1u);
  // The cache keeps rows counted from the north whatever the address asks for, so the tile
  // requested as row 2 is stored as row 1.
  EXPECT_EQ(testsupport::read_file(cache_root("fail") + "/2/2/1.png"), "PNG:/2/2/2");
  EXPECT_FALSE(g_file_test((cache_root("fail") + "/1/0/-1.png").c_str(), G_FILE_TEST_EXISTS));
  EXPECT_TRUE(g_file_test((cache_root("fail") + "/1/2").c_str(), G_FILE_TEST_IS_DIR));
}

TEST(TileSeeding, StopLetsTheRequestInFlightFinish) {
  Server srv(tile_reply);
  SeedRun run;
  ASSERT_TRUE(run.tu->set_misc("stop", srv.base() + "/#Z#/#X#/#Y#"));
  run.tu->set_range(10, 10, 20, 20);
  run.tu->set_zooms(1, 2);
  run.tu->build_table();
  run.tu->start_seeding();
  // stop only prevents further requests: the run ends, and done is raised, once the first tile has
  // been stored, and the other nine are not asked for.
  run.tu->stop();
  EXPECT_EQ(run.done, 0);
  ASSERT_TRUE(testsupport::pump_until([&] { return run.done > 0; }, 20000));
  EXPECT_EQ(srv.requests().size(), 1u);
  EXPECT_EQ(run.stats.back().dl, 1u);
  EXPECT_EQ(testsupport::read_file(cache_root("stop") + "/2/2/1.png"), "PNG:/2/2/1");
  EXPECT_EQ(run.stats.size(), 3u);  // start, stop, the finished tile
}

TEST(TileSeeding, StartingAgainInFlightResumesWithOneRequestAtATime) {
  Server srv(tile_reply);
  SeedRun run;
  ASSERT_TRUE(run.tu->set_misc("resume", srv.base() + "/#Z#/#X#/#Y#"));
  run.tu->set_range(10, 10, 20, 20);
  run.tu->set_zooms(1, 2);
  run.tu->build_table();
  run.tu->start_seeding();
  run.tu->stop();
  // The first request is still in flight, so this must let its chain carry on rather than begin
  // another.
  run.tu->start_seeding();
  ASSERT_TRUE(testsupport::pump_until([&] { return run.done > 0; }, 20000));
  EXPECT_EQ(run.done, 1);  // a second chain of requests would end a second time
  EXPECT_EQ(srv.requests().size(), 10u);
  EXPECT_EQ(run.tu->stats().dl, 10u);
}

TEST(TileSeeding, OutlivesItsOwnerWhileARequestIsInFlight) {
  Server srv(tile_reply);
  int done = 0;
  {
    // The test's only reference goes away at the end of this block, so the seeder and its signals
    // must be kept alive by the pending work itself. done lives outside because the handler writes
    // to it later.
    auto tu = TileUtil::create();
    tu->signal_tile_done().connect([&] { ++done; });
    ASSERT_TRUE(tu->set_misc("owner", srv.base() + "/#Z#/#X#/#Y#"));
    tu->set_range(10, 10, 20, 20);
    tu->set_zooms(2, 2);
    tu->build_table();
    tu->start_seeding();
  }
  ASSERT_TRUE(testsupport::pump_until([&] { return done > 0; }, 20000));
  EXPECT_EQ(srv.requests().size(), 1u);
}

TEST(TileSeeding, RefusedConnectionCountsErrorsAndEnds) {
  SeedRun run;
  std::string base = "http://127.0.0.1:" + std::to_string(httptest::refused_port());
  ASSERT_TRUE(run.tu->set_misc("refused", base + "/#Z#/#X#/#Y#.png"));
  run.tu->set_range(10, 10, 20, 20);
  run.tu->set_zooms(1, 2);
  run.tu->build_table();
  ASSERT_TRUE(run.seed());
  // A refused tile does not end the run; all ten are tried and counted.
  EXPECT_EQ(run.stats.back().err, 10u);
  EXPECT_EQ(run.stats.back().dl, 0u);
}

TEST(TileSeeding, UnusableAddressIsAnErrorNotAHang) {
  SeedRun run;
  // The address becomes "not a url 2", which cannot be requested. The failure still has to end the
  // run, or seed would wait out its 20 seconds and return false.
  ASSERT_TRUE(run.tu->set_misc("badurl", "not a url #Z#"));
  run.tu->set_range(10, 10, 20, 20);
  run.tu->set_zooms(2, 2);
  run.tu->build_table();
  ASSERT_TRUE(run.seed());
  EXPECT_EQ(run.stats.back().err, 1u);
}
