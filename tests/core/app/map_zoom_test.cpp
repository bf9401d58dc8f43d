// SPDX-License-Identifier: GPL-3.0-or-later
// The map's centring and zoom rules over a view made of numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "base/tovo_settings.hpp"
#include "core/app/map_glue.hpp"
#include "core/app/map_zoom.hpp"
#include "core/neighbours/neighbours.hpp"
#include "log_capture.hpp"
#include "neighbour_log.hpp"
#include "recording_map.hpp"
#include "recording_mission_editing.hpp"
#include "recording_panels.hpp"
#include "recording_window.hpp"

namespace {

// A view whose visible box halves with each zoom level: 360 degrees wide and 180 high at
// level 0, around its centre.
class NumberView : public map_zoom::ViewGeometry {
 public:
  int min_zoom() const override { return 1; }
  int max_zoom() const override { return 19; }
  int zoom() const override { return zoom_; }
  void set_zoom(int zoom) override { zoom_ = zoom; }
  void centre_on(double lat, double lon) override { centre_ = {lat, lon}; }
  geo::Position centre() const override { return centre_; }
  MapView::BBox visible_box(int zoom) const override {
    const double w = 180.0 / std::ldexp(1.0, zoom), h = 90.0 / std::ldexp(1.0, zoom);
    return {centre_.lon - w, centre_.lat - h, centre_.lon + w, centre_.lat + h};
  }
  geo::Position centre_{50.0, -1.0};
  int zoom_ = 12;
};

TEST(MapZoom, TheHighestLevelThatStrictlyHoldsTheBox) {
  NumberView view;
  // 0.01 degrees either way: the height limits it to level 13 (90 / 8192 > 0.01).
  const MapView::BBox small{-1.01, 49.99, -0.99, 50.01};
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &small), 13);
  // The box of level 10 itself is not held strictly by level 10.
  const MapView::BBox exact = view.visible_box(10);
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &exact), 9);
  // Wider than the lowest level: the minimum.
  const MapView::BBox world{-179.0, -89.0, 179.0, 89.0};
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &world), 1);
  // A box beside the view is never held.
  const MapView::BBox away{100.0, 10.0, 100.1, 10.1};
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, &away), 1);

  testsupport::LogCapture log;
  EXPECT_EQ(map_zoom::guess_appropriate_zoom(view, nullptr), 0);
  ASSERT_EQ(log.count(), 1);
  EXPECT_NE(log.messages()[0].text.find("bb != NULL"), std::string::npos);
}

TEST(MapZoom, ZoomSanityHoldsTheViewInItsRange) {
  NumberView view;
  EXPECT_TRUE(map_zoom::check_zoom_sanity(view, 14));
  EXPECT_EQ(view.zoom(), 12);
  EXPECT_FALSE(map_zoom::check_zoom_sanity(view, 20));
  EXPECT_EQ(view.zoom(), 19);
  EXPECT_FALSE(map_zoom::check_zoom_sanity(view, 0));
  EXPECT_EQ(view.zoom(), 1);
  EXPECT_TRUE(map_zoom::check_zoom_sanity(view, 1));
  EXPECT_TRUE(map_zoom::check_zoom_sanity(view, 19));
}

TEST(MapZoom, CentringRemembersTheCentre) {
  NumberView view;
  geo::Position last;
  map_zoom::centre_on(view, last, 51.5, -0.12);
  EXPECT_DOUBLE_EQ(last.lat, 51.5);
  EXPECT_DOUBLE_EQ(last.lon, -0.12);
  EXPECT_DOUBLE_EQ(view.centre_.lat, 51.5);
}

TEST(MapZoom, NoticeableMovesScaleWithTheZoom) {
  struct Case {
    int zoom;
    double delta;
    bool moved;
  };
  const Case cases[] = {
      {20, 3e-6, true},    {20, 2.4e-6, false}, {10, 0.00255, false},
      {10, 0.00257, true}, {21, 1.2e-6, false}, {21, 1.3e-6, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map_zoom::delta_diff(c.zoom, 10.0 + c.delta, 10.0), c.moved)
        << c.zoom << " " << c.delta;
    EXPECT_EQ(map_zoom::delta_diff(c.zoom, 10.0, 10.0 + c.delta), c.moved);
  }
  // The move check keeps the centre it compared with, so a second look sees no move.
  NumberView view;
  view.zoom_ = 20;
  geo::Position last{50.0, -1.0 + 3e-6};
  EXPECT_TRUE(map_zoom::map_moved(view, last));
  EXPECT_DOUBLE_EQ(last.lon, -1.0);
  EXPECT_FALSE(map_zoom::map_moved(view, last));
  view.centre_.lat += 3e-6;
  EXPECT_TRUE(map_zoom::map_moved(view, last));
}

// A view showing 1 km either side of its centre, whatever the zoom.
class KilometreView : public NumberView {
 public:
  MapView::BBox visible_box(int) const override {
    const auto e = geo::posit(centre_.lat, centre_.lon, 90.0, 1.0 / 1.852);
    const auto n = geo::posit(centre_.lat, centre_.lon, 0.0, 1.0 / 1.852);
    const double dlon = e.lon - centre_.lon, dlat = n.lat - centre_.lat;
    return {centre_.lon - dlon, centre_.lat - dlat, centre_.lon + dlon, centre_.lat + dlat};
  }
};

TEST(MapZoom, TryCentreMovesHalfWayOrToAFarPoint) {
  KilometreView view;
  const auto size = map_zoom::map_size(view.visible_box(0), view.centre_);
  EXPECT_NEAR(size.width, 2000.0, 1.0);
  EXPECT_NEAR(size.height, 2000.0, 1.0);

  // Visible: the view stays.
  const auto near = geo::posit(50.0, -1.0, 90.0, 0.5 / 1.852);
  EXPECT_FALSE(map_zoom::try_centre_on(view, size, near.lat, near.lon));
  EXPECT_DOUBLE_EQ(view.centre_.lon, -1.0);

  // 1.5 km east: outside, but nearer than the 2 km side, so the midpoint.
  const auto mid = geo::posit(50.0, -1.0, 90.0, 1.5 / 1.852);
  ASSERT_TRUE(map_zoom::try_centre_on(view, size, mid.lat, mid.lon));
  EXPECT_DOUBLE_EQ(view.centre_.lon, (mid.lon - 1.0) / 2.0);
  EXPECT_DOUBLE_EQ(view.centre_.lat, (mid.lat + 50.0) / 2.0);

  // 3 km east: the point itself.
  view.centre_ = {50.0, -1.0};
  const auto far = geo::posit(50.0, -1.0, 90.0, 3.0 / 1.852);
  ASSERT_TRUE(map_zoom::try_centre_on(view, size, far.lat, far.lon));
  EXPECT_DOUBLE_EQ(view.centre_.lon, far.lon);
  EXPECT_DOUBLE_EQ(view.centre_.lat, far.lat);
}

TEST(MapZoom, KeysMoveAnEighthTowardsAnEdge) {
  struct Case {
    map_zoom::RecentreKey key;
    double lat, lon;
  };
  // NumberView at zoom 12 shows 180/4096 degrees either side in longitude, 90/4096 in
  // latitude: an eighth of those.
  const double dlon = 180.0 / 4096 / 8, dlat = 90.0 / 4096 / 8;
  const Case cases[] = {
      {map_zoom::RecentreKey::Left, 50.0, -1.0 - dlon},
      {map_zoom::RecentreKey::Right, 50.0, -1.0 + dlon},
      {map_zoom::RecentreKey::Up, 50.0 + dlat, -1.0},
      {map_zoom::RecentreKey::Down, 50.0 - dlat, -1.0},
  };
  for (const auto& c : cases) {
    NumberView view;
    map_zoom::key_recentre(view, c.key);
    EXPECT_NEAR(view.centre_.lat, c.lat, 1e-12);
    EXPECT_NEAR(view.centre_.lon, c.lon, 1e-12);
  }
}

TEST(MapZoom, WaypointTextsFitTheWindow) {
  EXPECT_EQ(map_zoom::wp_text_cap(600), 88);    // 90 to the nearest multiple of 8
  EXPECT_EQ(map_zoom::wp_text_cap(80), 16);     // 12: half way, upwards
  EXPECT_EQ(map_zoom::wp_text_cap(1080), 160);  // 162

  struct Case {
    const char* setting;
    std::optional<int> height;
    const char* font;
    std::optional<std::string> colour;
  };
  const Case cases[] = {
      {"Sans 144/#ff000080", 600, "Sans 88", "#ff000080"},
      {"Sans 144/#ff000080", std::nullopt, "Sans 144", "#ff000080"},
      {"Sans 60/#00ff00", 600, "Sans 60", "#00ff00"},
      // A family of two words: its size is the last, not the second word.
      {"DejaVu Sans 144/#ff000080", 600, "DejaVu Sans 88", "#ff000080"},
      {"DejaVu Sans Bold 200", 1080, "DejaVu Sans Bold 160", std::nullopt},
      // A font alone leaves the colour as it is.
      {"Sans 36", 600, "Sans 36", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto style = map_zoom::wp_text_style(c.setting, c.height);
    EXPECT_EQ(style.font, c.font) << c.setting;
    EXPECT_EQ(style.colour, c.colour) << c.setting;
  }
}

// The core's map view showing 1 km either side of its centre.
class KilometreMapView : public NullMapView {
 public:
  geo::Position centre_{50.0, -1.0};
  void centre_on(double lat, double lon) override { centre_ = {lat, lon}; }
  geo::Position get_centre() const override { return centre_; }
  BBox get_bbox() const override {
    KilometreView v;
    v.centre_ = centre_;
    return v.visible_box(0);
  }
};

TEST(MapZoom, TheCoresMapViewKeepsAPointOnTheMapTheSameWay) {
  KilometreMapView view;
  struct Case {
    double km_east;
    bool moves;
    double lon_share;  // of the point's longitude offset taken by the new centre
  };
  for (const Case& c : {Case{0.5, false, 0.0}, Case{1.5, true, 0.5}, Case{3.0, true, 1.0}}) {
    view.centre_ = {50.0, -1.0};
    const auto p = geo::posit(50.0, -1.0, 90.0, c.km_east / 1.852);
    EXPECT_EQ(map_zoom::try_centre_on(view, p.lat, p.lon).has_value(), c.moves) << c.km_east;
    EXPECT_NEAR(view.centre_.lon, -1.0 + c.lon_share * (p.lon + 1.0), 1e-9) << c.km_east;
  }
}

// The map glue over the number view and the recording neighbours.
struct Glue : ::testing::Test {
  Glue() {
    neighbours.set_main_window(&window);
    neighbours.set_list_box(&list);
    neighbours.set_fake_home(&home);
    state.setup.centre_lat = 50.0;
    state.setup.centre_lon = -1.0;
    view.zoom_ = 20;
  }
  std::shared_ptr<TovoSettings> settings = TovoSettings::create();
  NeighbourLog log;
  RecordingMainWindow window{log};
  RecordingListBox list{log};
  RecordingFakeHome home{log};
  Neighbours neighbours;
  AppState state;
  NumberView view;
  MapGlue glue{state, neighbours, view, *settings};
};

TEST_F(Glue, TheEditButtonSwitchesWaypointEditing) {
  glue.on_wp_edit_clicked();
  EXPECT_TRUE(glue.wp_editing());
  EXPECT_TRUE(log.contains("MainWindow.set_button_label(wp_edit_button, ✔)")) << log.text();
  EXPECT_TRUE(
      log.contains("MainWindow.set_button_tooltip(wp_edit_button, Enable / disable the "
                   "addition of WPs by clicking on the map (enabled))"))
      << log.text();
  EXPECT_EQ(home.usedby, 2u);
  EXPECT_TRUE(log.contains("ListBox.set_fake_home(0, 0)")) << log.text();
  log.clear();
  glue.on_wp_edit_clicked();
  EXPECT_FALSE(glue.wp_editing());
  EXPECT_TRUE(log.contains("MainWindow.set_button_label(wp_edit_button, Edit WPs)"));
  EXPECT_TRUE(
      log.contains("MainWindow.set_button_tooltip(wp_edit_button, Enable / disable the "
                   "addition of WPs by clicking on the map (disabled))"));
  EXPECT_EQ(home.usedby, 0u);
  EXPECT_EQ(log.count("ListBox.unset_fake_home"), 1u);
}

TEST_F(Glue, AClickAddsAWaypointADragNone) {
  // Editing off: nothing is added.
  EXPECT_FALSE(glue.on_button_release(1, 50.001, -1.001, false));
  glue.on_wp_edit_clicked();
  log.clear();
  EXPECT_TRUE(glue.on_button_release(1, 50.001, -1.001, false));
  EXPECT_TRUE(log.contains("ListBox.insert_item(waypoint, 50.001, -1.001)")) << log.text();
  EXPECT_EQ(log.count("ListBox.calc_mission"), 1u);
  // The map moved under the pointer: a drag.
  log.clear();
  view.centre_.lon += 1e-4;
  EXPECT_FALSE(glue.on_button_release(1, 50.002, -1.002, false));
  EXPECT_EQ(log.count("ListBox.insert_item"), 0u);
  // Another button, or while measuring: none either.
  EXPECT_FALSE(glue.on_button_release(3, 50.002, -1.002, false));
  EXPECT_FALSE(glue.on_button_release(1, 50.002, -1.002, true));
  EXPECT_EQ(log.count("ListBox.insert_item"), 0u);
}

TEST_F(Glue, ACraftOffTheMapIsParkedUnlessFollowed) {
  auto craft = std::make_unique<RecordingCraft>(log);
  craft->pos = {10.0, 10.0};
  neighbours.set_craft(std::move(craft));
  state.setup.follow = true;
  glue.anim_cb(true);
  EXPECT_EQ(log.count("Craft.park"), 0u);
  state.setup.follow = false;
  glue.anim_cb(true);
  EXPECT_EQ(log.count("Craft.park"), 1u);
  // The position label shows the centre.
  EXPECT_GE(log.count("MainWindow.set_label(poslabel, "), 1u) << log.text();
}

TEST_F(Glue, AChangedSettingRewritesTheLabelOrTheFlightView) {
  RecordingFlightBox flight{log};
  neighbours.set_flight_box(&flight);
  state.window.pos_is_centre = true;
  struct Case {
    const char* key;
    bool label, flight;
  };
  for (const Case& c : {Case{"display-dms", true, true}, Case{"default-latitude", true, false},
                        Case{"default-longitude", true, false},
                        Case{"display-distance", false, true}, Case{"display-speed", false, true},
                        Case{"default-zoom", false, false}, Case{"wp-text-style", false, false}}) {
    log.clear();
    glue.on_setting_changed(c.key);
    EXPECT_EQ(log.count("MainWindow.set_label(poslabel, "), c.label ? 1u : 0u)
        << c.key << log.text();
    EXPECT_EQ(log.count("FlightBox.update"), c.flight ? 1u : 0u) << c.key << log.text();
  }
  neighbours.set_flight_box(nullptr);
}

}  // namespace
