// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic window and the traffic markers: the alert with its red row, red image and one
// beep a second (heard through the application's sound player), the height filter, the
// summary line, stale and hidden markers, peers' names, a hovered marker removed, the swarm
// and Hide/Show buttons pressed with real clicks, and a picture of the window for review.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>

#include "base/geo.hpp"
#include "base/tovo_settings.hpp"
#include "gui/map/radar_view.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/map/traffic_markers.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "gui/window/window_parts.hpp"
#include "map_fixture.hpp"

namespace {

constexpr double kHomeLat = 54.12, kHomeLon = -4.65;

class RadarTest : public MapFixture {
 protected:
  void SetUp() override {
    MapFixture::SetUp();
    conf.put("beep-sound.ogg", "beep");
    harness->fakes.fake_home.has_loc = true;
    harness->fakes.fake_home.xlat = kHomeLat;
    harness->fakes.fake_home.xlon = kHomeLon;
    layer = CHAMPLAIN_MARKER_LAYER(champlain_marker_layer_new());
    champlain_view_add_layer(view, CHAMPLAIN_LAYER(layer));
    traffic = std::make_unique<gui::TrafficMarkers>(view, layer, 32);
    radar = std::make_unique<gui::RadarView>(*window, harness->core, [this] { return now; });
  }
  void TearDown() override {
    radar.reset();
    traffic.reset();
    testsupport::drain();
    champlain_view_remove_layer(view, CHAMPLAIN_LAYER(layer));
    MapFixture::TearDown();
  }
  // A report through both views, in the order the core calls them for ADS-B traffic.
  void report(RadarPlot& r) {
    radar->update(r, true);
    traffic->update(r);
  }
  size_t beeps() const {
    size_t n = 0;
    for (const auto& e : harness->fakes.log.entries())
      if (e.starts_with("AudioPlayer.play(") && e.ends_with("/beep-sound.ogg)")) ++n;
    return n;
  }
  std::string cell(uint32_t id, int column) {
    auto it = radar->row_of(id);
    if (!it) return "(no row)";
    Glib::ustring s;
    (**it).get_value(column, s);
    return s;
  }
  bool red(uint32_t id) {
    auto it = radar->row_of(id);
    return it && (unsigned((**it)[radar->columns().alert]) & 1);
  }

  testsupport::ConfFolder conf;
  ChamplainMarkerLayer* layer = nullptr;
  std::unique_ptr<gui::TrafficMarkers> traffic;
  std::unique_ptr<gui::RadarView> radar;
  int64_t now = 1'700'000'000;
};

RadarPlot sbs(uint32_t id, double metres_north, double altitude) {
  RadarPlot r;
  r.id = id;
  r.name = "SBS" + std::to_string(id);
  r.source = RadarPlot::SOURCE_SBS;
  r.state = 5;
  const auto p = geo::posit(kHomeLat, kHomeLon, 0.0, metres_north / geo::METRES_PER_NM);
  r.latitude = p.lat;
  r.longitude = p.lon;
  r.altitude = altitude;
  r.heading = 90;
  r.posvalid = true;
  return r;
}

TEST_F(RadarTest, AlertTurnsTheRowAndMarkerRedAndBeepsOnceASecond) {
  harness->settings->set_radar_alert_altitude(500u);
  harness->settings->set_radar_alert_range(3000u);
  RadarPlot r = sbs(0x4CA001, 2500, 400);
  report(r);
  EXPECT_TRUE(red(r.id)) << "the row follows this update's evaluation";
  EXPECT_EQ(traffic->image_kind(traffic->find(r)), 2) << "plane100red.svg";
  EXPECT_EQ(static_cast<int>(r.alert), 1) << "the marker took SET off";
  EXPECT_EQ(beeps(), 1u);
  EXPECT_EQ(cell(r.id, 6), "SBS / 0");
  EXPECT_EQ(cell(r.id, 3), "400 m");

  report(r);
  now += 1;
  report(r);
  EXPECT_EQ(beeps(), 1u) << "none in the same or the next second";
  now += 1;
  report(r);
  EXPECT_EQ(beeps(), 2u);

  // Leaving the area: back to the normal image and a plain row.
  RadarPlot away = sbs(0x4CA001, 5000, 400);
  away.alert = r.alert;
  report(away);
  EXPECT_FALSE(red(r.id));
  EXPECT_EQ(traffic->image_kind(traffic->find(r)), 1) << "plane100.svg";

  // An INAV radar node in the alert area raises nothing; it has its own image and a name.
  RadarPlot node = sbs(3, 2500, 400);
  node.source = RadarPlot::SOURCE_INAV;
  node.state = 1;
  node.name = "⚙ inav <D>";
  report(node);
  EXPECT_FALSE(red(node.id));
  EXPECT_EQ(traffic->image_kind(traffic->find(node)), 0);
  TOVOLabel* m = traffic->find(node);
  ASSERT_NE(m->name_label, nullptr);
  EXPECT_STREQ(clutter_actor_get_name(m->name_label), "irdr");
  EXPECT_STREQ(champlain_label_get_text(CHAMPLAIN_LABEL(m->name_label)), "⚙ inav &lt;D&gt;")
      << "the peer's name is escaped for the markup";

  // Either setting at 0 switches alerts off.
  harness->settings->set_radar_alert_range(0u);
  RadarPlot other = sbs(0x4CA002, 100, 100);
  report(other);
  EXPECT_FALSE(red(other.id));
  EXPECT_EQ(beeps(), 2u);
}

TEST_F(RadarTest, NoHomeNoRangeNoAlert) {
  harness->fakes.fake_home.has_loc = false;
  harness->settings->set_radar_alert_altitude(500u);
  harness->settings->set_radar_alert_range(3000u);
  RadarPlot r = sbs(0x4CA010, 2500, 400);
  report(r);
  EXPECT_FALSE(red(r.id));
  EXPECT_EQ(beeps(), 0u);
  auto it = radar->row_of(r.id);
  ASSERT_TRUE(it);
  EXPECT_EQ(unsigned((**it)[radar->columns().range]), 0xFFFFFFFu);
}

TEST_F(RadarTest, HeightFilterSummaryStaleAndHidden) {
  harness->settings->set_max_radar_altitude(1000u);
  RadarPlot high = sbs(0x4CA020, 8000, 1200);
  report(high);
  EXPECT_FALSE(radar->row_of(high.id)) << "not listed";
  EXPECT_NE(traffic->find(high), nullptr) << "its marker is still drawn";
  EXPECT_EQ(radar->summary().get_text(), "Targets: 0");
  EXPECT_FALSE(radar->button(0).get_sensitive());

  RadarPlot a = sbs(1, 1000, 300), b = sbs(2, 2000, 300), c = sbs(3, 3000, 300);
  for (RadarPlot* p : {&a, &b, &c}) report(*p);
  EXPECT_EQ(radar->summary().get_text(), "Targets: 3");
  EXPECT_TRUE(radar->button(0).get_sensitive());

  b.state = 3;  // the core's ageing
  b.alert = RadarAlert::SET;
  radar->update(b, false);
  traffic->set_stale(b);
  EXPECT_EQ(radar->summary().get_text(), "Targets: 3\tLive: 2\tStale: 1");
  EXPECT_EQ(clutter_actor_get_opacity(CLUTTER_ACTOR(traffic->find(b))), 100);

  c.state = 2;
  radar->update(c, false);
  traffic->set_hidden(c);
  EXPECT_EQ(radar->summary().get_text(), "Targets: 3\tLive: 1\tStale: 1\tHidden: 1");
  EXPECT_FALSE(clutter_actor_is_visible(CLUTTER_ACTOR(traffic->find(c))));
  // Reporting again, it is back on the map and live in the list.
  c.state = 5;
  report(c);
  EXPECT_TRUE(clutter_actor_is_visible(CLUTTER_ACTOR(traffic->find(c))));
  EXPECT_EQ(clutter_actor_get_opacity(CLUTTER_ACTOR(traffic->find(c))), 200);
  EXPECT_EQ(radar->summary().get_text(), "Targets: 3\tLive: 2\tStale: 1");

  radar->remove(b);
  traffic->remove(b);
  EXPECT_EQ(radar->summary().get_text(), "Targets: 2");
  EXPECT_EQ(traffic->find(b), nullptr);
  EXPECT_EQ(traffic->size(), 3u);
}

// The window is made when first needed, with the traffic reported before it.
TEST_F(RadarTest, TheWindowMadeLateListsTheTrafficBeforeIt) {
  RadarPlot a = sbs(1, 1000, 300), b = sbs(2, 2000, 300);
  report(a);
  report(b);
  for (auto* w : Gtk::Window::list_toplevels()) EXPECT_NE(w->get_title(), "Radar Data");
  EXPECT_EQ(radar->summary().get_text(), "Targets: 2");
  EXPECT_TRUE(radar->button(0).get_sensitive());
  EXPECT_EQ(radar->tree().get_model()->children().size(), 2u);
}

TEST_F(RadarTest, AHoveredMarkerRemovedTakesItsTipAway) {
  RadarPlot r = sbs(0x4CA030, 0, 300);
  const auto centre = geo::Position{kHomeLat, kHomeLon};
  r.latitude = centre.lat;
  r.longitude = centre.lon;
  report(r);
  int x = 0, y = 0;
  ASSERT_TRUE(actor_on_screen(CLUTTER_ACTOR(traffic->find(r)), x, y));
  // Swept across the marker, as a hand brings the pointer over it.
  for (int dx = -24; dx <= 0 && !traffic->shown_tip(); dx += 3) {
    xpointer::move_to(display, x + dx, y + dx / 2);
    testsupport::pump_for(40);
  }
  ASSERT_TRUE(testsupport::pump_until([&] { return traffic->shown_tip() != nullptr; }));
  ClutterActor* tip = traffic->shown_tip();
  const std::string text = clutter_text_get_text(CLUTTER_TEXT(clutter_actor_get_first_child(tip)));
  EXPECT_EQ(text.rfind("  SBS" + std::to_string(r.id) + " / SBS \n", 0), 0u) << text;
  EXPECT_NE(text.find("300 m"), std::string::npos) << text;
  radar->remove(r);
  traffic->remove(r);
  EXPECT_EQ(clutter_actor_get_parent(tip), nullptr) << "no tip left over the map";
  xpointer::move_to(display, x + 200, y + 150);
  testsupport::drain();
}

TEST_F(RadarTest, SwarmAndSymbolButtonsPressedAndAPicture) {
  std::vector<geo::Position> centres;
  std::vector<bool> visibility;
  radar->signal_zoom_to_swarm().connect([&](double lat, double lon) {
    centres.push_back({lat, lon});
  });
  radar->signal_vis_change().connect([&](bool v) {
    visibility.push_back(v);
    traffic->set_layer_visible(v);
  });
  RadarPlot a = sbs(1, 1000, 300), b = sbs(2, 3000, 600);
  for (RadarPlot* p : {&a, &b}) report(*p);

  radar->show_or_hide();
  ASSERT_TRUE(testsupport::pump_until([&] { return radar->window().get_mapped(); }));
  EXPECT_EQ(radar->window().get_title(), "Radar Data");
  click_widget(radar->button(0));
  ASSERT_TRUE(testsupport::pump_until([&] { return !centres.empty(); }));
  EXPECT_NEAR(centres[0].lat, (a.latitude + b.latitude) / 2, 1e-9);
  EXPECT_NEAR(centres[0].lon, kHomeLon, 1e-9);

  click_widget(radar->button(1));
  ASSERT_TRUE(testsupport::pump_until([&] { return visibility.size() == 1; }));
  EXPECT_FALSE(visibility[0]) << "the first press hides";
  EXPECT_EQ(radar->button(1).get_label(), "Show symbols");
  EXPECT_FALSE(clutter_actor_is_visible(CLUTTER_ACTOR(layer)));
  click_widget(radar->button(1));
  ASSERT_TRUE(testsupport::pump_until([&] { return visibility.size() == 2; }));
  EXPECT_TRUE(visibility[1]);
  EXPECT_EQ(radar->button(1).get_label(), "Hide symbols");
  EXPECT_TRUE(clutter_actor_is_visible(CLUTTER_ACTOR(layer)));

  // The picture, then "Close" hides the window (it is never destroyed).
  testsupport::pump_for(200);
  auto* gw = radar->window().get_window()->gobj();
  save_review(gw, "radar-window.png");
  click_widget(radar->button(2));
  ASSERT_TRUE(testsupport::pump_until([&] { return !radar->window().get_mapped(); }));
}

}  // namespace

namespace {

// Without its traffic pictures the program ends as it always has, while the markers
// themselves can still be made (the tests above build them).
TEST_F(RadarTest, MissingTrafficPicturesEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TovoUtils::set_app_name("tovo-without-pictures");
        gui::ListBox lb(harness->core);
        auto m = gui::TOVOMarkers::create(&lb, view, "#ff000060");
        if (!m || m->traffic_images_loaded()) std::exit(1);
        window_parts::require_traffic_images(*m);
        std::exit(0);
      },
      testing::ExitedWithCode(127), "Failed to load icons\n");
}

}  // namespace
