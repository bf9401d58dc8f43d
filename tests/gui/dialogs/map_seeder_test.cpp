// SPDX-License-Identifier: GPL-3.0-or-later
// The tile seeder dialog on a source registered with the map library and served by a
// loopback tile server, and the map source dialog.
#include "gui/map/map_seeder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "log_tail.hpp"
#include "main_loop.hpp"
#include "mapsources/champlain/tovo_map_source.hpp"
#include "test_support.hpp"
#include "tile_server.hpp"

namespace {

class Seeder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tiles = new testsupport::TileServer();
    static std::vector<MapSource> sources(1);
    sources[0].id = "seedtest";
    sources[0].name = "Seed Test";
    sources[0].min_zoom = 0;
    sources[0].max_zoom = 19;
    sources[0].tile_size = 256;
    sources[0].license = "test";
    sources[0].license_uri = "http://127.0.0.1/";
    sources[0].uri_format = tiles->uri_format();
    ASSERT_EQ(tovo_map_source::register_sources(sources), 1);
  }
  void SetUp() override {
    builder = Gtk::Builder::create_from_file(testsupport::build_path("data/share/tovo/tovo.ui"));
    seeder = std::make_unique<gui::MapSeeder>(builder, parent);
    bbox.left = -0.11;
    bbox.right = -0.1;
    bbox.bottom = 51.5;
    bbox.top = 51.505;
  }
  template <typename W>
  W& widget(const char* id) {
    W* w = nullptr;
    builder->get_widget(id, w);
    return *w;
  }
  bool label_is(const std::string& text) {
    return testsupport::pump_until(
        [&] { return widget<Gtk::Label>("tile_stats").get_text() == text; });
  }

  static testsupport::TileServer* tiles;
  Glib::RefPtr<Gtk::Builder> builder;
  Gtk::Window parent;
  std::unique_ptr<gui::MapSeeder> seeder;
  ChamplainBoundingBox bbox{};
};
testsupport::TileServer* Seeder::tiles = nullptr;

}  // namespace

TEST_F(Seeder, OpensOnTheMapsZoomWithinTheSourcesLevels) {
  testsupport::LogTail log;
  seeder->run_seeder("seedtest", 15, bbox);
  ASSERT_TRUE(seeder->dialog()->get_visible());
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_minzoom").get_value_as_int(), 11);
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_maxzoom").get_value_as_int(), 15);
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_age").get_value_as_int(), 30);
  EXPECT_EQ(widget<Gtk::Button>("tile_stop").get_label(), "Close");
  const auto ranges = seeder->seeder()->ranges();
  std::vector<int> zooms;
  for (const auto& r : ranges) zooms.push_back(r.z);
  std::sort(zooms.begin(), zooms.end());
  EXPECT_EQ(zooms, (std::vector<int>{11, 12, 13, 14, 15}));
  const std::string text =
      "Tiles: " + std::to_string(seeder->seeder()->stats().tiles) + " / Skip: 0 / DL: 0 / Err: 0";
  EXPECT_TRUE(label_is(text)) << widget<Gtk::Label>("tile_stats").get_text();
  EXPECT_NE(log.text().find(text + "\n"), std::string::npos);

  // Near the source's lowest level no negative level is asked for.
  seeder->run_seeder("seedtest", 2, bbox);
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_minzoom").get_value_as_int(), 0);
  for (const auto& r : seeder->seeder()->ranges()) EXPECT_GE(r.z, 0);
  EXPECT_EQ(seeder->seeder()->ranges().size(), 3u);

  // A minimum raised above the maximum snaps back: one level.
  widget<Gtk::SpinButton>("tile_minzoom").set_value(9);
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_minzoom").get_value_as_int(), 2);
  ASSERT_EQ(seeder->seeder()->ranges().size(), 1u);
  EXPECT_EQ(seeder->seeder()->ranges()[0].z, 2);
  // A maximum lowered below the minimum snaps up.
  widget<Gtk::SpinButton>("tile_maxzoom").set_value(1);
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_maxzoom").get_value_as_int(), 2);
}

TEST_F(Seeder, SeedsToTheEndThenAStopDropsTheSeeder) {
  seeder->run_seeder("seedtest", 14, bbox);
  widget<Gtk::SpinButton>("tile_minzoom").set_value(14);
  const unsigned tiles_before = tiles->requests();
  widget<Gtk::Button>("tile_start").clicked();
  EXPECT_FALSE(widget<Gtk::Button>("tile_start").get_sensitive());
  EXPECT_EQ(widget<Gtk::Button>("tile_stop").get_label(), "Stop");
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return widget<Gtk::Button>("tile_stop").get_label() == "Close"; }));
  EXPECT_TRUE(widget<Gtk::Button>("tile_start").get_sensitive());
  const auto n = seeder->seeder()->stats().tiles;
  EXPECT_EQ(tiles->requests() - tiles_before, n);
  EXPECT_TRUE(label_is("Tiles: " + std::to_string(n) + " / Skip: 0 / DL: " + std::to_string(n) +
                       " / Err: 0"));

  // Closing mid-run hides and drops the seeder; reopening starts with fresh counters.
  seeder->run_seeder("seedtest", 16, bbox);
  widget<Gtk::Button>("tile_start").clicked();
  widget<Gtk::Button>("tile_stop").clicked();
  EXPECT_FALSE(seeder->dialog()->get_visible());
  EXPECT_EQ(seeder->seeder(), nullptr);
  testsupport::pump_for(100);
  seeder->run_seeder("seedtest", 15, bbox);
  ASSERT_NE(seeder->seeder(), nullptr);
  EXPECT_EQ(seeder->seeder()->stats().dl, 0u);
  testsupport::pump_for(200);
  EXPECT_EQ(widget<Gtk::Button>("tile_stop").get_label(), "Close");
  EXPECT_TRUE(widget<Gtk::Button>("tile_start").get_sensitive());
  EXPECT_NE(widget<Gtk::Label>("tile_stats").get_text().find(" / DL: 0 / "), std::string::npos);
}

TEST_F(Seeder, AnUnknownSourceShowsNothing) {
  seeder->run_seeder("no-such-source", 15, bbox);
  EXPECT_FALSE(seeder->dialog()->get_visible());
}

TEST(MapSourceDialog, ShowsTheSourceAndHidesOnAnswer) {
  auto builder = Gtk::Builder::create_from_file(testsupport::build_path("data/share/tovo/tovo.ui"));
  Gtk::Window parent;
  gui::MapSourceDialog d(builder, parent);
  d.show_source("Seed Test", "seedtest", "http://127.0.0.1/#Z#/#X#/#Y#.png", 0, 19);
  Gtk::Label* l = nullptr;
  builder->get_widget("map_maxzoom", l);
  EXPECT_EQ(l->get_text(), "19");
  builder->get_widget("map_uri", l);
  EXPECT_EQ(l->get_text(), "http://127.0.0.1/#Z#/#X#/#Y#.png");
  EXPECT_TRUE(d.dialog()->get_visible());
  d.dialog()->response(Gtk::RESPONSE_CLOSE);
  EXPECT_FALSE(d.dialog()->get_visible());
}
