// SPDX-License-Identifier: GPL-3.0-or-later
// The ground-station icon (following a real gpsd fed by gpsfake, hidden and shown, placed
// once, dragged without gpsd) and the measuring layer driven with real clicks and a drag.
#include "base/tovo_settings.hpp"
#include "core/overlays/measure_path.hpp"
#include "gpsd_fake.hpp"
#include "gui/map/gcs_icon.hpp"
#include "gui/map/measure_layer.hpp"
#include "gui/map/mission_home_layer.hpp"
#include "manual_timers.hpp"
#include "map_fixture.hpp"

namespace {

class GcsIconTest : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    home = std::make_unique<gui::MissionHomeLayer>(view);
  }
  void TearDown() override {
    icon.reset();
    home.reset();
    MapFixture::TearDown();
  }
  geo::Position where() const {
    auto* l = CHAMPLAIN_LOCATION(icon->icon());
    return {champlain_location_get_latitude(l), champlain_location_get_longitude(l)};
  }
  ManualTimers timers;
  std::unique_ptr<gui::MissionHomeLayer> home;
  std::unique_ptr<gui::GCSIcon> icon;
};

TEST_F(GcsIconTest, FollowsGpsdOnlyWithA3DFix) {
  GpsdFake gpsd(std::string(MAP_FEEDS_FIXTURES) + "/gpsd-ground-station.nmea");
  ASSERT_TRUE(gpsd.running()) << "gpsfake did not start";
  harness->settings->set_gpsdhost(std::string("127.0.0.1"));
  icon = gui::GCSIcon::create(home->hmlayer(), timers, static_cast<uint16_t>(gpsd.port()));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(clutter_actor_get_parent(CLUTTER_ACTOR(icon->icon())), CLUTTER_ACTOR(home->hmlayer()));
  EXPECT_EQ(clutter_actor_get_opacity(CLUTTER_ACTOR(icon->icon())), 200);

  double lat = 0, lon = 0;
  EXPECT_FALSE(icon->get_location(lat, lon)) << "hidden";
  EXPECT_EQ(lat, -91);
  EXPECT_EQ(lon, -181);
  EXPECT_FALSE(static_cast<const ::GCSIcon&>(*icon).get_location().has_value());

  // The fixture's three-dimensional fixes lie between these; its two-dimensional ones
  // and the reports with a time alone never move it to 0,0.
  ASSERT_TRUE(testsupport::pump_until([&] { return where().lat > 54.0; }, 30000));
  std::vector<geo::Position> seen;
  testsupport::pump_until(
      [&] {
        seen.push_back(where());
        return seen.size() > 400;
      },
      4000);
  for (const auto& p : seen) {
    EXPECT_GE(p.lat, 54.1234);
    EXPECT_LE(p.lat, 54.1258);
  }
  icon->show();
  ASSERT_TRUE(icon->get_location(lat, lon));
  EXPECT_GT(lat, 54.0);
}

TEST_F(GcsIconTest, PlacedOnceAndDraggedWithoutGpsd) {
  harness->settings->set_gpsdhost(std::string());
  icon = gui::GCSIcon::create(home->hmlayer(), timers);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->follower()->reader(), nullptr) << "no connection is attempted";
  EXPECT_TRUE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(icon->icon())));

  // Switched on: placed at the map centre the first time only.
  icon->default_location(54.12, -4.65);
  icon->set_visible(true);
  double lat = 0, lon = 0;
  ASSERT_TRUE(icon->get_location(lat, lon));
  EXPECT_DOUBLE_EQ(lat, 54.12);
  icon->hide();
  icon->default_location(10.0, 10.0);
  icon->show();
  ASSERT_TRUE(icon->get_location(lat, lon));
  EXPECT_DOUBLE_EQ(lat, 54.12) << "not moved back to the centre";

  // A drag with the pointer moves it.
  drag(CLUTTER_ACTOR(icon->icon()), 80, 48);
  ASSERT_TRUE(testsupport::pump_until([&] { return where().lon > -4.65 + 1e-4; }));
  EXPECT_LT(where().lat, 54.12);
}

class MeasureTest : public MapFixture {
 protected:
  void TearDown() override {
    layer.reset();
    MapFixture::TearDown();
  }
  // Waits for the result dialog and reads its text.
  std::string dialog_text() {
    EXPECT_TRUE(
        testsupport::pump_until([&] { return layer->dialog() && layer->dialog()->get_mapped(); }));
    if (!layer->dialog()) return {};
    auto children = layer->dialog()->get_content_area()->get_children();
    for (auto* c : children)
      if (auto* l = dynamic_cast<Gtk::Label*>(c)) return l->get_text();
    return {};
  }
  void answer(const char* button) {
    auto children = layer->dialog()->get_action_area()->get_children();
    Gtk::Button* pick = nullptr;
    for (auto* c : children)
      if (auto* b = dynamic_cast<Gtk::Button*>(c); b && b->get_label() == button) pick = b;
    ASSERT_NE(pick, nullptr) << button;
    click_widget(*pick);
    ASSERT_TRUE(testsupport::pump_until([&] { return !layer->dialog(); }));
  }
  std::unique_ptr<gui::MeasureLayer> layer;
};

TEST_F(MeasureTest, PointsMiddleClickDragCloseAndANewStart) {
  {
    // The refusal is a warning, fatal everywhere else in this program.
    const auto fatal = g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK));
    EXPECT_EQ(gui::MeasureLayer::create(nullptr, view), nullptr);
    g_log_set_always_fatal(fatal);
  }
  layer = gui::MeasureLayer::create(window, view);
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->on_map());

  // Clicks before the start add nothing.
  int rx = 0, ry = 0;
  view_on_screen(300, 300, rx, ry);
  click(rx, ry, 1);
  EXPECT_EQ(layer->node_count(), 0u);

  layer->toggle_state(200, 300);
  EXPECT_TRUE(layer->is_active());
  EXPECT_TRUE(layer->on_map());
  EXPECT_EQ(layer->node_count(), 1u);
  view_on_screen(500, 300, rx, ry);
  click(rx, ry, 1);
  ASSERT_TRUE(testsupport::pump_until([&] { return layer->node_count() == 2; }));
  EXPECT_EQ(markers(layer->points()), 2u);

  // The middle click asks for the length.
  view_on_screen(600, 400, rx, ry);
  click(rx, ry, 2);
  const std::string first = dialog_text();
  EXPECT_EQ(layer->dialog()->get_title(), "Measurement");
  const double straight = layer->total();
  EXPECT_GT(straight, 0.0);
  EXPECT_EQ(first, measure_path::result_text(straight));
  answer("Continue");
  EXPECT_TRUE(layer->is_active());

  // Dragging the second point down lengthens the line.
  GList* pts = champlain_marker_layer_get_markers(layer->points());
  ClutterActor* second = nullptr;
  for (GList* p = pts; p; p = p->next) {
    auto* l = CHAMPLAIN_LOCATION(p->data);
    if (!second || champlain_location_get_longitude(l) >
                       champlain_location_get_longitude(CHAMPLAIN_LOCATION(second)))
      second = CLUTTER_ACTOR(p->data);
  }
  g_list_free(pts);
  drag(second, 0, 150);
  layer->toggle_state(0, 0);  // the command again, while measuring
  dialog_text();
  EXPECT_GT(layer->total(), straight * 1.1) << "along the moved line";

  // "Close" ends it: no more points, line and points gone, layers off the map.
  answer("Close");
  EXPECT_FALSE(layer->is_active());
  EXPECT_EQ(layer->node_count(), 0u);
  EXPECT_EQ(markers(layer->points()), 0u);
  EXPECT_FALSE(layer->on_map());
  view_on_screen(300, 200, rx, ry);
  click(rx, ry, 1);
  EXPECT_EQ(layer->node_count(), 0u);

  // A new start is a new line of one point, and a lone point measures 0.
  layer->toggle_state(250, 250);
  EXPECT_EQ(layer->node_count(), 1u);
  EXPECT_TRUE(layer->on_map());
  layer->toggle_state(0, 0);
  EXPECT_EQ(dialog_text(), "Distance 0.0m (0.0nm)");
  answer("Close");
}

}  // namespace
