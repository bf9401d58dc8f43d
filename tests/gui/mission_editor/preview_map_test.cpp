// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on the program's own map (a MapEmbed on a tile source that fetches nothing):
// the statistics label and leg texts of the store, relabelled when the distance unit
// changes; the preview craft flown on the map, every position applied on the main thread
// and in order, and a flight stopped and joined by quitting; the markers held still while
// a waypoint edit dialog is open.
#include <champlain-gtk/champlain-gtk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/tovo_settings.hpp"
#include "core_harness.hpp"
#include "gui/map/map_embed.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "main_loop.hpp"

using A = MSPAction;

namespace {

// Every position given to a craft of this map, with the thread that gave it.
struct Moves {
  std::mutex lock;
  std::vector<std::pair<std::thread::id, double>> lats;
  size_t size() {
    std::lock_guard<std::mutex> g(lock);
    return lats.size();
  }
};

class WatchedCraft : public Craft {
 public:
  WatchedCraft(std::unique_ptr<Craft> real, Moves& moves) : real_(std::move(real)), moves_(moves) {}
  void adjust_z_order() override { real_->adjust_z_order(); }
  geo::Position get_pos() const override { return real_->get_pos(); }
  void init_trail() override { real_->init_trail(); }
  void park() override { real_->park(); }
  void remove_marker() override { real_->remove_marker(); }
  void remove_special(uint32_t bits) override { real_->remove_special(bits); }
  void set_icon(CraftVehicles v) override { real_->set_icon(v); }
  void set_lat_lon(double lat, double lon, double heading) override {
    {
      std::lock_guard<std::mutex> g(moves_.lock);
      moves_.lats.emplace_back(std::this_thread::get_id(), lat);
    }
    real_->set_lat_lon(lat, lon, heading);
  }
  void set_normal() override { real_->set_normal(); }
  void special_wp(CraftSpecial k, double lat, double lon) override {
    real_->special_wp(k, lat, lon);
  }

 private:
  std::unique_ptr<Craft> real_;
  Moves& moves_;
};

class WatchedMap : public MapEmbed {
 public:
  Moves moves;
  int crafts = 0;
  std::unique_ptr<Craft> new_craft(CraftVehicles v, bool trail, int stack, int mod) override {
    ++crafts;
    return std::make_unique<WatchedCraft>(MapEmbed::new_craft(v, trail, stack, mod), moves);
  }
};

MissionItem item(A a, double lat, double lon, int p1 = 0, int p2 = 0) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.alt = wp_rows::is_modifier(a) ? 0 : 20;
  it.param1 = p1;
  it.param2 = p2;
  return it;
}

Mission mission(std::vector<MissionItem> items) {
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int>(i + 1);
  Mission m;
  m.set_ways(std::move(items));
  return m;
}

double north(double metres) { return 51.5 + metres / geo::METRES_PER_NM / 60.0; }

class OnTheMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (map) return;
    map = new WatchedMap();
    // Tiles from nowhere: the default source would go to the internet.
    champlain_view_set_map_source(map->view(),
                                  CHAMPLAIN_MAP_SOURCE(champlain_null_tile_source_new_full(
                                      CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    champlain_view_set_animate_zoom(map->view(), FALSE);
    champlain_view_set_zoom_level(map->view(), 14);
    champlain_view_center_on(map->view(), 51.5, -0.1);
    window = new Gtk::Window();
    window->set_default_size(640, 480);
    window->move(0, 0);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_size_request(240, -1);
    label = Gtk::make_managed<Gtk::Label>();
    auto* side = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    side->pack_start(*label, false, false);
    side->pack_start(*scroll, true, true);
    box->pack_start(*side, false, true);
    box->pack_start(map->widget(), true, true);
    window->add(*box);
    window->show_all();
    // The map realised and laid out before any layer joins it.
    testsupport::pump_until([] {
      GtkWidget* w = GTK_WIDGET(map->embed());
      return gtk_widget_get_mapped(w) && gtk_widget_get_allocated_width(w) > 100;
    });
    testsupport::drain();
  }
  void SetUp() override {
    // No elevation service: nothing is asked of any server.
    unsetenv("TOVO_MAPS_KEY");
    setenv("TOVO_MAPS_REST_URL", "http://127.0.0.1:9", 1);
    harness = std::make_unique<testsupport::CoreHarness>(testsupport::CoreHarness::closed());
    core = &harness->core;
    core->neighbours().set_map_view(map);
    lb = std::make_unique<gui::ListBox>(*core);
    lb->create_view();
    lb->set_mission_label(label);
    core->neighbours().set_list_box(lb.get());
    markers = gui::TOVOMarkers::create(lb.get(), map->view(), "#ff000060");
    ASSERT_NE(markers, nullptr);
    lb->connect_markers(markers.get());
    scroll->add(lb->view());
    scroll->show_all();
    ASSERT_TRUE(testsupport::pump_until([&] {
      return gtk_widget_get_mapped(GTK_WIDGET(map->embed())) && lb->view().get_mapped();
    }));
  }
  void TearDown() override {
    if (lb) {
      lb->quit();
      lb->connect_markers(nullptr);
    }
    core->neighbours().set_list_box(nullptr);
    core->neighbours().set_map_view(&harness->fakes.map_view);
    scroll->remove();
    markers.reset();
    lb.reset();
    testsupport::drain();
    unsetenv("TOVO_MAPS_REST_URL");
  }

  std::unique_ptr<testsupport::CoreHarness> harness;
  TovoCore* core = nullptr;
  std::unique_ptr<gui::ListBox> lb;
  std::shared_ptr<gui::TOVOMarkers> markers;
  static inline WatchedMap* map = nullptr;
  static inline Gtk::Window* window = nullptr;
  static inline Gtk::ScrolledWindow* scroll = nullptr;
  static inline Gtk::Label* label = nullptr;
};

TEST_F(OnTheMap, TheStoresLabelAndLegTextsFollowTheUnit) {
  lb->import_mission(mission({item(A::WAYPOINT, north(0), -0.1),
                              item(A::WAYPOINT, north(1000), -0.1, 500), item(A::RTH, 0, 0)}),
                     false);
  ASSERT_TRUE(testsupport::pump_until([&] { return label->get_text() != ""; }));
  EXPECT_EQ(label->get_text(), "Path: 1000m, fly: 03:23");
  auto rows = lb->rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].tip.value_or(""), "Dist 0.0m\nto WP 2 => 1000.0m, 0° 200s");
  EXPECT_EQ(rows[1].tip.value_or(""), "Dist 1000.0m");
  // Feet from the settings' update, without another edit. The display units are read from
  // the process's store, which this core does not make.
  const auto saved = tovo_conf;
  tovo_conf = TovoSettings::create();
  tovo_conf->set_p_distance(1);
  core->settings().signal_settings_update().emit("display-distance");
  EXPECT_EQ(label->get_text(), "Path: 3281ft, fly: 03:23");
  EXPECT_EQ(lb->rows()[0].tip.value_or(""), "Dist 0.0ft\nto WP 2 => 3280.8ft, 0° 200s");
  tovo_conf = saved;
  core->settings().signal_settings_update().emit("display-distance");
  EXPECT_EQ(label->get_text(), "Path: 1000m, fly: 03:23");
  // The marker's hover text with the mission home hidden: no range line.
  const auto tip = lb->get_marker_tip(2);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->find("Range"), std::string::npos) << *tip;
  EXPECT_EQ(*tip, "WP 2: Alt 20m Dist 1000.0m");

  // A repeat for ever, then nothing.
  lb->import_mission(mission({item(A::WAYPOINT, north(0), -0.1),
                              item(A::WAYPOINT, north(500), -0.1), item(A::JUMP, 0, 0, 1, -1)}),
                     false);
  ASSERT_TRUE(testsupport::pump_until([&] { return label->get_text() == "Indeterminate path"; }));
  EXPECT_FALSE(lb->calc_mission_dist());
  lb->clear_mission();
  ASSERT_TRUE(testsupport::pump_until([&] { return label->get_text() == "Empty mission"; }));
}

TEST_F(OnTheMap, PreviewMovesTheCraftOnTheMainThreadInOrder) {
  lb->import_mission(
      mission({item(A::WAYPOINT, north(0), -0.1), item(A::WAYPOINT, north(300), -0.1),
               item(A::WAYPOINT, north(600), -0.1)}),
      false);
  ASSERT_TRUE(
      testsupport::pump_until([&] { return lb->tote_item("Preview Mission")->get_sensitive(); }));
  map->moves.lats.clear();
  const int crafts = map->crafts;
  // No pauses: the thread queues the flight as fast as it can while the main loop applies it.
  lb->preview().set_pause([] {});
  lb->toggle_mission_preview_state();
  EXPECT_EQ(map->crafts, crafts + 1);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return lb->preview().phase() == gui::PreviewFlight::Phase::ENDING; }));
  const auto main = std::this_thread::get_id();
  // 600 m measured: 4 m/s, 750 steps of 0.8 m.
  ASSERT_EQ(map->moves.size(), 750u);
  for (size_t i = 0; i < map->moves.lats.size(); ++i) {
    ASSERT_EQ(map->moves.lats[i].first, main) << i;
    if (i > 0) {
      ASSERT_GT(map->moves.lats[i].second, map->moves.lats[i - 1].second) << i;
    }
  }
  // The craft on the map stands where the last position put it.
  ASSERT_NE(lb->preview().craft(), nullptr);
  EXPECT_NEAR(lb->preview().craft()->get_pos().lat, map->moves.lats.back().second, 1e-9);
  EXPECT_NEAR(lb->preview().craft()->get_pos().lat, north(600), 1e-5);
}

TEST_F(OnTheMap, QuittingStopsAndJoinsTheFlight) {
  lb->import_mission(
      mission({item(A::WAYPOINT, north(0), -0.1), item(A::WAYPOINT, north(1000), -0.1)}), false);
  ASSERT_TRUE(
      testsupport::pump_until([&] { return lb->tote_item("Preview Mission")->get_sensitive(); }));
  map->moves.lats.clear();
  lb->preview().set_pause([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  lb->toggle_mission_preview_state();
  ASSERT_TRUE(testsupport::pump_until([&] { return map->moves.size() >= 5; }));
  // The statistics make a previewer of their own; the stop still reaches the flying one.
  const auto stats = lb->previewer();
  lb->calc_mission();
  EXPECT_NE(lb->previewer(), stats);
  lb->quit();
  EXPECT_EQ(lb->preview().phase(), gui::PreviewFlight::Phase::IDLE);
  EXPECT_EQ(lb->preview().craft(), nullptr);
  const size_t flown = map->moves.size();
  testsupport::pump_for(100);
  EXPECT_EQ(map->moves.size(), flown);
  EXPECT_LT(flown, 1000u);
}

// An editor that goes during a flight stops it; the positions and the end it had handed to
// the main loop are dropped.
TEST_F(OnTheMap, AnEditorThatGoesDropsWhatItHadHandedOver) {
  lb->import_mission(
      mission({item(A::WAYPOINT, north(0), -0.1), item(A::WAYPOINT, north(1000), -0.1)}), false);
  ASSERT_TRUE(
      testsupport::pump_until([&] { return lb->tote_item("Preview Mission")->get_sensitive(); }));
  map->moves.lats.clear();
  auto steps = std::make_shared<std::atomic<int>>(0);
  lb->preview().set_pause([steps] { ++*steps; });
  lb->toggle_mission_preview_state();
  // The thread queues the whole flight (1000 steps at 5 m/s) and its end while the main
  // loop takes none of it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (steps->load() < 1000 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_EQ(steps->load(), 1000);
  lb->connect_markers(nullptr);
  core->neighbours().set_list_box(nullptr);
  scroll->remove();
  markers.reset();
  lb.reset();
  const size_t applied = map->moves.size();
  testsupport::pump_for(100);
  EXPECT_EQ(map->moves.size(), applied);
}

TEST_F(OnTheMap, TheMarkersStayStillWhileAPointIsEdited) {
  lb->import_mission(
      mission({item(A::WAYPOINT, north(0), -0.1), item(A::WAYPOINT, north(300), -0.1)}), false);
  testsupport::drain();
  ASSERT_TRUE(markers->get_markers_active());
  // Closed by its window: the markers move again, nothing changed.
  const auto before = lb->rows();
  lb->set_popup_needed(2);
  lb->pop_menu_edit();
  ASSERT_TRUE(lb->edit_dialog());
  EXPECT_FALSE(markers->get_markers_active());
  lb->edit_dialog()->response(GTK_RESPONSE_DELETE_EVENT);
  EXPECT_TRUE(markers->get_markers_active());
  EXPECT_EQ(lb->rows(), before);
  // Answered with "Apply" (-5): the markers move again.
  lb->pop_menu_edit();
  ASSERT_TRUE(lb->edit_dialog());
  EXPECT_FALSE(markers->get_markers_active());
  lb->edit_dialog()->response(-5);
  EXPECT_TRUE(markers->get_markers_active());
  EXPECT_EQ(lb->rows(), before);
  testsupport::drain();
}

}  // namespace
