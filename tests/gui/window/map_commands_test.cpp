// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands around the map, on the real window under Xvfb: clicks add no
// waypoints while Ctrl+D's measurement runs, the ground-station icon of "locicon", the RC
// ranges of the settings read with the dock, and the traffic of a flight controller's
// ADS-B receiver and of an SBS feed on loopback reaching the "Radar Data" rows and the
// map's markers, with the traffic window's buttons clicked.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cmath>

#include "feed_server.hpp"
#include "gui/map/gcs_icon.hpp"
#include "gui/map/map_embed.hpp"
#include "gui/map/radar_view.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "mavlink_messages.hpp"
#include "sim_fc.hpp"
#include "sim_fc_telemetry.hpp"
#include "window_fixture.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"

namespace {

using testsupport::pump_until;
using window_test::Window;
namespace mav = mavlink_messages;

// Moves the pointer to a point of a widget, `fx` and `fy` its fractions of the width and
// height.
void point_at(Gtk::Widget& w, double fx = 0.5, double fy = 0.5) {
  int x = 0, y = 0;
  w.get_window()->get_origin(x, y);
  const auto a = w.get_allocation();
  xpointer::move_to(w.get_display()->gobj(), x + a.get_x() + int(a.get_width() * fx),
                    y + a.get_y() + int(a.get_height() * fy));
  testsupport::drain();
}

void click(Gtk::Widget& w, double fx = 0.5, double fy = 0.5) {
  point_at(w, fx, fy);
  GdkDisplay* display = w.get_display()->gobj();
  xpointer::button(display, 1, true);
  xpointer::button(display, 1, false);
}

struct MapCommands : Window {
  void more_settings(Gio::Settings& s) override {
    s.set_string("mavph", "5:1400:1600");
    s.set_string("mavrth", "6:1700");
    // The edit button shows; clicks add waypoints once it is pressed.
    s.set_boolean("auto-wp-edit", false);
  }
  MapEmbed& map() { return assembly->map(); }
  Glib::RefPtr<Gio::SimpleAction> action(const std::string& name) {
    return Glib::RefPtr<Gio::SimpleAction>::cast_dynamic(assembly->window()->lookup_action(name));
  }
  gui::ListBox& list() {
    return dynamic_cast<gui::ListBox&>(assembly->core().neighbours().list_box());
  }
};

// The measurement's result dialog, once it shows.
Gtk::Dialog* measurement_dialog() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Gtk::Dialog*>(w);
        d && d->get_mapped() && d->get_title() == "Measurement")
      return d;
  return nullptr;
}

TEST_F(MapCommands, ClicksWhileMeasuringAddNoWaypoints) {
  auto* layer = assembly->measure_layer();
  ASSERT_TRUE(layer);
  Gtk::ToggleButton* edit = nullptr;
  builder->get_widget("wp_edit_button", edit);
  ASSERT_TRUE(edit);
  ASSERT_TRUE(pump_until([&] { return edit->get_mapped() && map().widget().get_mapped(); }));
  Gtk::Widget& m = map().widget();
  GdkDisplay* display = m.get_display()->gobj();
  // Ctrl+W presses the edit button: clicks on the map add waypoints.
  point_at(m, 0.5, 0.3);
  ASSERT_TRUE(xkeyboard::chord(display, {GDK_KEY_Control_L}, GDK_KEY_w));
  ASSERT_TRUE(pump_until([&] { return edit->get_active() && edit->get_label() == "✔"; }))
      << edit->get_label();
  const size_t rows = list().rows().size();

  // Ctrl+D starts a measurement where the pointer is; a click adds to the measured path,
  // not a waypoint to the mission.
  point_at(m, 0.3, 0.2);
  ASSERT_TRUE(xkeyboard::chord(display, {GDK_KEY_Control_L}, GDK_KEY_d));
  ASSERT_TRUE(pump_until([&] { return layer->active(); }));
  click(m, 0.6, 0.3);
  testsupport::pump_for(300);
  EXPECT_EQ(list().rows().size(), rows);
  EXPECT_TRUE(layer->active());
  // The key again shows the result; "Close" ends the measurement.
  point_at(m, 0.5, 0.25);
  ASSERT_TRUE(xkeyboard::chord(display, {GDK_KEY_Control_L}, GDK_KEY_d));
  ASSERT_TRUE(pump_until([&] { return measurement_dialog() != nullptr; }));
  measurement_dialog()->response(Gtk::RESPONSE_CLOSE);
  ASSERT_TRUE(pump_until([&] { return !layer->active() && !measurement_dialog(); }));
  // Now a click adds a waypoint again.
  click(m, 0.4, 0.35);
  ASSERT_TRUE(pump_until([&] { return list().rows().size() == rows + 1; }));
}

TEST_F(MapCommands, LociconShowsTheGroundStationIconAtTheMapCentre) {
  auto* icon = dynamic_cast<gui::GCSIcon*>(&assembly->core().neighbours().gcs_icon());
  ASSERT_TRUE(icon);
  auto locicon = action("locicon");
  ASSERT_TRUE(locicon);
  double lat = 0, lon = 0;
  EXPECT_FALSE(icon->get_location(lat, lon));
  const auto centre = map().get_centre();
  locicon->change_state(Glib::Variant<bool>::create(true));
  EXPECT_TRUE(
      Glib::VariantBase::cast_dynamic<Glib::Variant<bool>>(locicon->get_state_variant()).get());
  ASSERT_TRUE(icon->get_location(lat, lon));
  EXPECT_NEAR(lat, centre.lat, 1e-9);
  EXPECT_NEAR(lon, centre.lon, 1e-9);
  EXPECT_TRUE(clutter_actor_is_visible(CLUTTER_ACTOR(icon->icon())));
  // Hidden, it gives no position; shown again after the map moved, it stays where it was.
  locicon->change_state(Glib::Variant<bool>::create(false));
  EXPECT_FALSE(icon->get_location(lat, lon));
  EXPECT_FALSE(clutter_actor_is_visible(CLUTTER_ACTOR(icon->icon())));
  map().centre_on(centre.lat + 0.01, centre.lon + 0.01);
  locicon->change_state(Glib::Variant<bool>::create(true));
  ASSERT_TRUE(icon->get_location(lat, lon));
  EXPECT_NEAR(lat, centre.lat, 1e-9);
}

TEST_F(MapCommands, TheRcRangesOfTheSettingsAreReadOnceWithTheDock) {
  // "6:1700" has two parts only: nothing.
  EXPECT_EQ(assembly->core().mavlink_messages().rc_ranges(),
            (std::vector<MavlinkMessages::RcRange>{{1400, 1600, -2, 5}}));
}

// An ADS-B receiver's feed on loopback, named on the command line.
const std::vector<FeedServer::Step> kFeed = {
    {"MSG,3,1,1,4CA2D6,1,2024/05/01,07:00:00.000,2024/05/01,07:00:00.010,RYR1AB  ,3500,,,"
     "50.93,-1.50,,,0,0,0,0\r\n"},
    {"MSG,4,1,1,4CA2D6,1,2024/05/01,07:00:01.000,2024/05/01,07:00:01.010,,,180,90,,,"
     "0,,,,,0\r\n"},
};

struct TrafficWindow : MapCommands {
  FeedServer feed{kFeed, true};
  cli::Options options() const override {
    cli::Options o;
    o.radar_devices = {"sbs://127.0.0.1:" + std::to_string(feed.port())};
    return o;
  }
};

TEST_F(TrafficWindow, AdsbFromTheControllerAndAnSbsFeedReachTheRowsAndTheMarkers) {
  ASSERT_TRUE(feed.listening());
  auto& core = assembly->core();
  auto* radar = dynamic_cast<gui::RadarView*>(&core.neighbours().radar_view());
  auto* markers = dynamic_cast<gui::TOVOMarkers*>(&core.neighbours().tovo_markers());
  ASSERT_TRUE(radar && markers);

  // The controller streams MAVLink with the targets its ADS-B receiver hears.
  testsupport::SimFc fc;
  fc.state([](testsupport::SimFc::State& s) {
    s.lat = 509100000;
    s.lon = -15300000;
    s.traffic = {{0x40621D, "EZY52", 508900000, -15600000, 1524000, 27000, 12000}};
  });
  auto ids = testsupport::simfc::default_mavlink_messages();
  ids.push_back(mav::ADSB_VEHICLE);
  fc.stream(testsupport::SimFc::Stream::mavlink(5, 2, ids));
  fc.start_pty();
  core.device_chooser().prepend(fc.device());
  core.connect_serial();
  ASSERT_TRUE(pump_until([&] { return core.link().get_available(); }, 15000))
      << testsupport::LogTail::whole().text();

  // Both targets listed, each in one row and with one marker.
  ASSERT_TRUE(pump_until(
      [&] {
        return radar->row_of(0x40621D) && radar->row_of(0x4CA2D6) &&
               markers->traffic().size() == 2u;
      },
      20000))
      << testsupport::LogTail::whole().text();
  auto name_of = [&](uint32_t id) {
    Glib::ustring s;
    (*radar->row_of(id))->get_value(radar->columns().name.index(), s);
    return std::string(s);
  };
  EXPECT_EQ(name_of(0x40621D), "EZY52");
  EXPECT_EQ(name_of(0x4CA2D6), "RYR1AB");
  EXPECT_EQ(radar->store()->children().size(), 2u);
  const RadarPlot* from_fc = core.radar().find_radar_data(0x40621D);
  const RadarPlot* from_feed = core.radar().find_radar_data(0x4CA2D6);
  ASSERT_TRUE(from_fc && from_feed);
  EXPECT_EQ(from_fc->source, RadarPlot::SOURCE_MAVLINK);
  EXPECT_EQ(from_feed->source, RadarPlot::SOURCE_SBS);
  ASSERT_TRUE(markers->find_radar_item(*from_fc));
  ASSERT_TRUE(markers->find_radar_item(*from_feed));
  EXPECT_NEAR(
      champlain_location_get_latitude(CHAMPLAIN_LOCATION(markers->find_radar_item(*from_fc))),
      50.89, 1e-6);
  // Reported again and again, they stay one row and one marker each.
  testsupport::pump_for(600);
  EXPECT_EQ(radar->store()->children().size(), 2u);
  EXPECT_EQ(markers->traffic().size(), 2u);

  // The menu's "radar-view" opens the window; its buttons act on the map.
  action("radar-view")->activate();
  ASSERT_TRUE(pump_until([&] { return radar->window().get_mapped(); }));
  Gtk::Button& swarm = radar->button(0);
  Gtk::Button& symbols = radar->button(1);
  ASSERT_EQ(swarm.get_label(), "Centre on swarm");
  ASSERT_EQ(symbols.get_label(), "Hide symbols");
  ASSERT_TRUE(pump_until([&] { return swarm.get_mapped(); }));
  click(swarm);
  ASSERT_TRUE(pump_until([&] {
    const auto c = map().get_centre();
    return std::abs(c.lat - (50.89 + 50.93) / 2) < 1e-4 &&
           std::abs(c.lon - (-1.56 - 1.50) / 2) < 1e-4;
  }));
  ClutterActor* layer = CLUTTER_ACTOR(markers->traffic_layer());
  EXPECT_TRUE(clutter_actor_is_visible(layer));
  click(symbols);
  ASSERT_TRUE(pump_until([&] { return !clutter_actor_is_visible(layer); }));
  EXPECT_EQ(symbols.get_label(), "Show symbols");
  click(symbols);
  ASSERT_TRUE(pump_until([&] { return clutter_actor_is_visible(layer); }));
  // The action again hides the window.
  action("radar-view")->activate();
  ASSERT_TRUE(pump_until([&] { return !radar->window().get_mapped(); }));

  core.link_manager().serial_doom();
  // The window goes cleanly with the craft and the traffic on its map.
  testsupport::LogCapture log;
  assembly.reset();
  testsupport::pump_for(100);
  for (const auto& m : log.messages())
    EXPECT_FALSE(m.level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
        << m.domain << ": " << m.text;
}

}  // namespace
