// SPDX-License-Identifier: GPL-3.0-or-later
// The map's controls on a real map view under Xvfb, its tiles from a server on loopback: a
// click adds a waypoint through the mission editor's interface and a drag adds none, the
// zoom spin button and the view keep in step, the edit button's label, the keys' moves, the
// position copied to the clipboard, the pointer's position and the waypoint texts' style.
#include <champlain-gtk/champlain-gtk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <array>
#include <vector>

#include "base/tovo_settings.hpp"
#include "core/app/map_glue.hpp"
#include "core/neighbours/neighbours.hpp"
#include "gui/map/map_controls.hpp"
#include "gui/map/map_embed.hpp"
#include "main_loop.hpp"
#include "neighbour_log.hpp"
#include "recording_mission_editing.hpp"
#include "recording_window.hpp"
#include "tile_server.hpp"
#include "x_pointer.hpp"

namespace {

using testsupport::pump_until;

struct Controls : ::testing::Test {
  // One window and map for all the tests (see the overlay tests).
  static void SetUpTestSuite() {
    if (map) return;
    map = new MapEmbed();
    tiles = new testsupport::TileServer();
    const std::string uri = tiles->uri_format();
    champlain_view_set_map_source(
        map->view(), CHAMPLAIN_MAP_SOURCE(champlain_network_tile_source_new_full(
                         "loop", "loop", "", "", 0, 19, 256, CHAMPLAIN_MAP_PROJECTION_MERCATOR,
                         uri.c_str(), CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    map->decorate();
    champlain_view_set_animate_zoom(map->view(), FALSE);
    champlain_view_set_kinetic_mode(map->view(), FALSE);
    champlain_view_set_min_zoom_level(map->view(), 2);
    champlain_view_set_max_zoom_level(map->view(), 18);
    window = new Gtk::Window();
    window->set_default_size(640, 480);
    window->move(0, 0);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    spin = Gtk::make_managed<Gtk::SpinButton>();
    spin->set_increments(1, 1);
    edit = Gtk::make_managed<Gtk::ToggleButton>("Edit WPs");
    box->pack_start(*spin, false, false);
    box->pack_start(*edit, false, false);
    box->pack_start(map->widget(), true, true);
    window->add(*box);
    window->show_all();
    // Counted on the map's stage before any actor sees them, so a test waits for its events.
    ClutterActor* stage = clutter_actor_get_stage(CLUTTER_ACTOR(map->view()));
    g_signal_connect(stage, "captured-event",
                     G_CALLBACK(+[](ClutterActor*, ClutterEvent* e, gpointer) -> gboolean {
                       switch (clutter_event_type(e)) {
                         case CLUTTER_BUTTON_PRESS: ++presses; break;
                         case CLUTTER_MOTION: ++motions; break;
                         case CLUTTER_BUTTON_RELEASE: ++releases; break;
                         default: break;
                       }
                       return FALSE;
                     }),
                     nullptr);
  }
  void SetUp() override {
    state.setup.centre_lat = 50.91;
    state.setup.centre_lon = -1.53;
    champlain_view_set_zoom_level(map->view(), 15);
    champlain_view_center_on(map->view(), 50.91, -1.53);
    neighbours.set_main_window(&main_window);
    neighbours.set_list_box(&list);
    neighbours.set_fake_home(&home);
    controls =
        std::make_unique<MapControls>(*map, glue, *window, spin, edit, state.setup.full_screen);
    ASSERT_TRUE(pump_until(
        [] { return map->widget().get_mapped() && map->widget().get_allocated_width() > 100; }));
    ASSERT_TRUE(pump_until([] {
      return tiles->requests() > 0 && champlain_view_get_state(map->view()) == CHAMPLAIN_STATE_DONE;
    }));
    testsupport::drain();
  }
  void TearDown() override {
    controls.reset();
    testsupport::drain();
  }

  // The screen point of a point of the map widget.
  static void screen_of(int x, int y, int& rx, int& ry) {
    int ox = 0, oy = 0, tx = 0, ty = 0;
    map->widget().translate_coordinates(*window, x, y, tx, ty);
    window->get_window()->get_origin(ox, oy);
    rx = ox + tx;
    ry = oy + ty;
  }
  static void click_widget(Gtk::Widget& w) {
    int ox = 0, oy = 0, tx = 0, ty = 0;
    w.translate_coordinates(*window, w.get_allocated_width() / 2, w.get_allocated_height() / 2, tx,
                            ty);
    window->get_window()->get_origin(ox, oy);
    press_release(ox + tx, oy + ty, 0, 0);
  }
  // Presses at a screen point, moves by (dx, dy) in steps, releases; on the map each event
  // is waited for.
  static void press_release(int rx, int ry, int dx, int dy, bool on_map = false) {
    GdkDisplay* d = gdk_display_get_default();
    xpointer::move_to(d, rx, ry);
    testsupport::drain();
    const int p = presses, r = releases;
    xpointer::button(d, 1, true);
    if (on_map) {
      ASSERT_TRUE(pump_until([&] { return presses > p; }));
    }
    testsupport::drain();
    for (int i = 1; i <= 10 && (dx || dy); ++i) {
      const int m = motions;
      xpointer::move_to(d, rx + dx * i / 10, ry + dy * i / 10);
      ASSERT_TRUE(pump_until([&] { return motions > m; })) << "motion " << i;
    }
    xpointer::button(d, 1, false);
    if (on_map) {
      ASSERT_TRUE(pump_until([&] { return releases > r; }));
    }
    testsupport::drain();
  }
  static int presses, motions, releases;

  static MapEmbed* map;
  static testsupport::TileServer* tiles;
  static Gtk::Window* window;
  static Gtk::SpinButton* spin;
  static Gtk::ToggleButton* edit;
  std::shared_ptr<TovoSettings> settings = TovoSettings::create();
  NeighbourLog log;
  RecordingMainWindow main_window{log};
  RecordingListBox list{log};
  RecordingFakeHome home{log};
  Neighbours neighbours;
  AppState state;
  MapGlue glue{state, neighbours, *map, *settings};
  std::unique_ptr<MapControls> controls;
};

int Controls::presses = 0;
int Controls::motions = 0;
int Controls::releases = 0;
MapEmbed* Controls::map = nullptr;
testsupport::TileServer* Controls::tiles = nullptr;
Gtk::Window* Controls::window = nullptr;
Gtk::SpinButton* Controls::spin = nullptr;
Gtk::ToggleButton* Controls::edit = nullptr;

TEST_F(Controls, AClickAddsAWaypointADragNone) {
  // Editing is off: a click adds nothing.
  int rx = 0, ry = 0;
  screen_of(320, 300, rx, ry);
  press_release(rx, ry, 0, 0, true);
  EXPECT_EQ(log.count("ListBox.insert_item"), 0u);

  click_widget(*edit);
  ASSERT_TRUE(pump_until([&] { return glue.wp_editing(); }));
  EXPECT_TRUE(log.contains("MainWindow.set_button_label(wp_edit_button, ✔)")) << log.text();
  log.clear();

  press_release(rx, ry, 0, 0, true);
  ASSERT_TRUE(pump_until([&] { return log.count("ListBox.insert_item") == 1; })) << log.text();
  EXPECT_EQ(log.count("ListBox.calc_mission"), 1u);
  // The waypoint lies where the pointer was: near the map's centre.
  const std::string entry = log.entries()[0];
  EXPECT_EQ(entry.rfind("ListBox.insert_item(waypoint, 50.9", 0), 0u) << entry;

  // A drag moves the map and adds nothing.
  log.clear();
  const auto before = map->get_centre();
  press_release(rx, ry, 80, 40, true);
  EXPECT_GT(std::abs(map->get_centre().lon - before.lon), 1e-4);
  EXPECT_EQ(log.count("ListBox.insert_item"), 0u) << log.text();

  click_widget(*edit);
  ASSERT_TRUE(pump_until([&] { return !glue.wp_editing(); }));
}

TEST_F(Controls, TheSpinButtonAndTheViewKeepInStep) {
  EXPECT_EQ(spin->get_value_as_int(), 15);
  EXPECT_EQ(spin->get_adjustment()->get_upper(), 18);
  EXPECT_EQ(spin->get_adjustment()->get_lower(), 2);
  spin->set_value(12);
  EXPECT_EQ(map->get_zoom(), 12);
  map->set_zoom(9);
  ASSERT_TRUE(pump_until([&] { return spin->get_value_as_int() == 9; }));
  controls->zoom_in();
  EXPECT_EQ(spin->get_value_as_int(), 10);
  map->set_zoom(18);
  controls->zoom_in();
  EXPECT_EQ(map->get_zoom(), 18);
  map->set_zoom(2);
  controls->zoom_out();
  EXPECT_EQ(map->get_zoom(), 2);
  // The map size follows the zoom: at 2 the map is wider than at 18.
  EXPECT_GT(glue.map_size().width, 1e6);
}

TEST_F(Controls, KeysMoveTheCentreAndThePositionIsCopied) {
  const auto c = map->get_centre();
  const auto box = map->get_bbox();
  controls->key_recentre(map_zoom::RecentreKey::Right);
  EXPECT_NEAR(map->get_centre().lon, (7 * c.lon + box.right) / 8, 1e-6);
  controls->key_recentre(map_zoom::RecentreKey::Left);
  EXPECT_NEAR(map->get_centre().lon, c.lon, 1e-4);

  EXPECT_EQ(MapControls::location_text(50.5, -1.25, false, false), "50.500000 -1.250000");
  int rx = 0, ry = 0;
  screen_of(map->widget().get_allocated_width() / 2, map->widget().get_allocated_height() / 2, rx,
            ry);
  xpointer::move_to(gdk_display_get_default(), rx, ry);
  testsupport::drain();
  ASSERT_TRUE(controls->clip_location(false, false));
  std::string text;
  ASSERT_TRUE(pump_until([&] {
    text = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_text();
    return !text.empty();
  }));
  double lat = 0, lon = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "%lf %lf", &lat, &lon), 2) << text;
  // The point under the pointer, not one offset by the widgets above the map.
  const int w = map->widget().get_allocated_width(), h = map->widget().get_allocated_height();
  EXPECT_NEAR(lat, champlain_view_y_to_latitude(map->view(), h / 2), 2e-6);
  EXPECT_NEAR(lon, champlain_view_x_to_longitude(map->view(), w / 2), 2e-6);
}

TEST_F(Controls, ThePointerIsReportedAndAMeasurementTakesTheClicks) {
  std::vector<geo::Position> seen;
  controls->set_pointer_handler([&](double lat, double lon) { seen.push_back({lat, lon}); });
  bool measuring = true;
  controls->set_measuring([&] { return measuring; });
  int rx = 0, ry = 0;
  screen_of(200, 150, rx, ry);
  xpointer::move_to(gdk_display_get_default(), rx, ry);
  ASSERT_TRUE(pump_until([&] { return !seen.empty(); }));
  screen_of(400, 300, rx, ry);
  xpointer::move_to(gdk_display_get_default(), rx, ry);
  // The last report is the point under the pointer (an earlier move's may come first).
  const double lat = champlain_view_y_to_latitude(map->view(), 300);
  const double lon = champlain_view_x_to_longitude(map->view(), 400);
  ASSERT_TRUE(pump_until([&] {
    return std::abs(seen.back().lat - lat) < 1e-9 && std::abs(seen.back().lon - lon) < 1e-9;
  })) << seen.back().lat
      << " " << seen.back().lon;
  int x = 0, y = 0;
  ASSERT_TRUE(controls->pointer_in_view(x, y));
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);

  // While measuring, a click with editing on adds no waypoint; afterwards it does.
  click_widget(*edit);
  ASSERT_TRUE(pump_until([&] { return glue.wp_editing(); }));
  log.clear();
  press_release(rx, ry, 0, 0, true);
  EXPECT_EQ(log.count("ListBox.insert_item"), 0u) << log.text();
  measuring = false;
  press_release(rx, ry, 0, 0, true);
  EXPECT_EQ(log.count("ListBox.insert_item"), 1u) << log.text();
  click_widget(*edit);
  ASSERT_TRUE(pump_until([&] { return !glue.wp_editing(); }));
}

TEST_F(Controls, TheWaypointTextsFitTheWindow) {
  ASSERT_TRUE(map->wp_text() && map->dist_text() && map->warning_text());
  auto font_of = [](ClutterText* t) { return std::string(clutter_text_get_font_name(t)); };
  // The window's height comes with its next configure event: 600 pixels cap the size at 88.
  window->resize(640, 600);
  ASSERT_TRUE(pump_until([&] { return font_of(map->wp_text()) == "Sans 88"; }))
      << font_of(map->wp_text());
  EXPECT_EQ(font_of(map->dist_text()), "Sans 88");
  controls->warn_set_text(true);
  ClutterColor c;
  clutter_text_get_color(map->wp_text(), &c);
  EXPECT_EQ((std::array<int, 4>{c.red, c.green, c.blue, c.alpha}),
            (std::array<int, 4>{0xff, 0, 0, 0x80}));
  window->resize(640, 480);
  ASSERT_TRUE(pump_until([&] { return font_of(map->wp_text()) == "Sans 72"; }))
      << font_of(map->wp_text());

  // The core's texts reach the map; the warning keeps its own font.
  map->set_warning_text("LOW BATTERY");
  map->set_wp_label_markup("<b>WP 3</b>");
  map->set_dist_label_markup("120 m");
  EXPECT_STREQ(clutter_text_get_text(map->warning_text()), "LOW BATTERY");
  EXPECT_STREQ(clutter_text_get_text(map->wp_text()), "WP 3");
  EXPECT_STREQ(clutter_text_get_text(map->dist_text()), "120 m");
  EXPECT_EQ(font_of(map->warning_text()), "Sans 36");
  map->set_warning_text("");
  map->set_wp_label_markup("");
  map->set_dist_label_markup("");
}

}  // namespace
