// SPDX-License-Identifier: GPL-3.0-or-later
// The map's dialogs in the real window: the map-source dialog and the tile seeder chosen in
// the menu bar for the source shown, the safe homes' dialog and the right button on
// the map giving a label's menu (or a waypoint's), pressed through the X server's test
// extension. Tiles come from loopback servers only; the seeder and the labels are saved
// as pictures for review.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstdio>

#include "gui/map/map_seeder.hpp"
#include "gui/map/safe_home_dialog.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "gui/window/window_actions.hpp"
#include "map_screen.hpp"
#include "window_fixture.hpp"

namespace {

using testsupport::pump_until;
using window_test::tiles;
using window_test::Window;

struct Counters {
  unsigned tiles = 0, skip = 0, dl = 0, err = 0;
};

std::optional<Counters> counters(const std::string& text) {
  Counters c;
  if (std::sscanf(text.c_str(), "Tiles: %u / Skip: %u / DL: %u / Err: %u", &c.tiles, &c.skip, &c.dl,
                  &c.err) != 4)
    return std::nullopt;
  return c;
}

struct MapWindow : Window {
  void SetUp() override {
    Window::SetUp();
    // The window placed and sized, so what the pointer aims at stays where it was seen.
    int w = 0, h = 0;
    ASSERT_TRUE(pump_until([&] {
      const int pw = w, ph = h;
      testsupport::pump_for(50);
      w = gtk_widget_get_allocated_width(embed());
      h = gtk_widget_get_allocated_height(embed());
      return w > 0 && w == pw && h == ph;
    }));
  }
  template <class W>
  W* widget(const char* id) {
    return dynamic_cast<W*>(builder->get_object(id).get());
  }
  std::string text(const char* id) { return widget<Gtk::Label>(id)->get_text(); }
  // What a menu item does: the window's action.
  void activate(const char* name) { assembly->window()->activate_action(name); }
  // The menu bar's `top` menu opened and its `item` chosen with the pointer.
  bool from_menu(const std::string& top, const std::string& item) {
    Gtk::MenuBar* bar = nullptr;
    std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
      if (auto* b = dynamic_cast<Gtk::MenuBar*>(&w)) bar = b;
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* ch : c->get_children()) find(*ch);
    };
    find(*assembly->window());
    if (!bar) return false;
    for (auto* child : bar->get_children()) {
      auto* t = dynamic_cast<Gtk::MenuItem*>(child);
      if (!t || t->get_label() != top || !t->get_submenu()) continue;
      if (!mapscreen::click_widget(display(), GTK_WIDGET(t->gobj()))) return false;
      return choose(*t->get_submenu(), item);
    }
    return false;
  }
  GdkDisplay* display() { return assembly->window()->get_display()->gobj(); }
  GtkWidget* embed() { return GTK_WIDGET(assembly->map().embed()); }
  bool later(const std::string& what) {
    const auto& l = assembly->actions().later_calls();
    return std::find(l.begin(), l.end(), what) != l.end();
  }
  // The map's middle on the screen, and a right-button click there or on an actor.
  void right_click_map(int dx, int dy) {
    int rx = 0, ry = 0;
    mapscreen::screen_of(embed(), gtk_widget_get_allocated_width(embed()) / 2 + dx,
                         gtk_widget_get_allocated_height(embed()) / 2 + dy, rx, ry);
    mapscreen::click(display(), rx, ry, 3);
  }
  bool right_click(ClutterActor* a) {
    int rx = 0, ry = 0;
    if (!mapscreen::actor_on_screen(embed(), a, rx, ry)) return false;
    mapscreen::click(display(), rx, ry, 3);
    return true;
  }
  // Chooses the item of a popped-up menu with the pointer, as a person does.
  bool choose(Gtk::Menu& menu, const std::string& label) {
    if (!pump_until([&] { return menu.get_mapped(); })) return false;
    for (auto* child : menu.get_children()) {
      auto* item = dynamic_cast<Gtk::MenuItem*>(child);
      if (!item || item->get_label() != label) continue;
      if (!mapscreen::click_widget(display(), GTK_WIDGET(item->gobj()))) return false;
      return pump_until([&] { return !menu.get_mapped(); });
    }
    return false;
  }
  // The dialog from the menu, moved off the map (no window manager places it) so the
  // pointer reaches the labels.
  bool show_safe_homes(gui::SafeHomeDialog& d) {
    if (!from_menu("_Edit", "Safe Homes")) return false;
    if (!pump_until([&] { return d.dialog().get_mapped(); })) return false;
    int x = 0, y = 0;
    mapscreen::screen_of(embed(), gtk_widget_get_allocated_width(embed()), 0, x, y);
    d.dialog().move(x + 20, y);
    return pump_until([&] {
      int dx = 0, dy = 0;
      d.dialog().get_window()->get_origin(dx, dy);
      return dx > x;
    });
  }
  // A popped-up menu is let go with Escape's effect, so the next click reaches the map.
  static void dismiss(Gtk::Menu& menu) {
    menu.popdown();
    testsupport::drain();
  }
};

TEST_F(MapWindow, TheSourceDialogShowsTheSourceOnTheMap) {
  // Not made with the window: the first showing adds it.
  EXPECT_FALSE(widget<Gtk::Dialog>("map_source_dialog"));
  ASSERT_TRUE(from_menu("_View", "Map Source"));
  ASSERT_TRUE(pump_until([&] { return widget<Gtk::Dialog>("map_source_dialog") != nullptr; }));
  auto* dialog = widget<Gtk::Dialog>("map_source_dialog");
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  EXPECT_EQ(text("map_name"), "Loopback");
  EXPECT_EQ(text("map_id"), "loopback");
  EXPECT_EQ(text("map_uri"), tiles().uri_format());
  EXPECT_EQ(text("map_minzoom"), "0");
  EXPECT_EQ(text("map_maxzoom"), "19");
  EXPECT_FALSE(later("map-source"));
  dialog->response(Gtk::RESPONSE_CLOSE);
  EXPECT_FALSE(dialog->get_visible());

  // Another source on the map, and the dialog follows it.
  ASSERT_TRUE(assembly->map().set_source("narrow"));
  activate("map-source");
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  EXPECT_EQ(text("map_name"), "Narrow");
  EXPECT_EQ(text("map_minzoom"), "2");
  EXPECT_EQ(text("map_maxzoom"), "12");
  dialog->response(Gtk::RESPONSE_CLOSE);
}

// The seeder starts from the zoom control and the area the map shows; its Start and Close
// are clicked, and every tile it counts comes from the loopback server or the cache.
TEST_F(MapWindow, TheSeederSeedsTheVisibleAreaFromTheZoomControl) {
  // Not made with the window: the first run adds the dialog and its adjustments.
  EXPECT_FALSE(widget<Gtk::Dialog>("seeder_dialog"));
  EXPECT_FALSE(builder->get_object("tile_age_adj"));
  auto* zoom = widget<Gtk::SpinButton>("spinbutton1");
  ASSERT_TRUE(zoom);
  zoom->set_value(14);
  // The map laid out at its new zoom and at its size in the window, around its centre.
  const auto c = assembly->map().get_centre();
  int width = 0;
  ASSERT_TRUE(pump_until([&] {
    const int was = width;
    testsupport::pump_for(50);
    width = gtk_widget_get_allocated_width(embed());
    const auto b = assembly->map().get_bbox();
    return assembly->map().get_zoom() == 14 && width == was && b.left < c.lon && c.lon < b.right &&
           b.bottom < c.lat && c.lat < b.top;
  }));
  ASSERT_TRUE(from_menu("_View", "Seed Map"));
  ASSERT_TRUE(pump_until([&] { return widget<Gtk::Dialog>("seeder_dialog") != nullptr; }));
  auto* dialog = widget<Gtk::Dialog>("seeder_dialog");
  auto* start = widget<Gtk::Button>("tile_start");
  auto* stop = widget<Gtk::Button>("tile_stop");
  ASSERT_TRUE(dialog && start && stop);
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  EXPECT_FALSE(later("seed-map"));
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_minzoom")->get_value_as_int(), 10);
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_maxzoom")->get_value_as_int(), 14);
  EXPECT_EQ(widget<Gtk::SpinButton>("tile_age")->get_value_as_int(), 30);
  EXPECT_EQ(stop->get_label(), "Close");
  std::optional<Counters> before;
  ASSERT_TRUE(pump_until([&] { return (before = counters(text("tile_stats"))).has_value(); }));
  // At least one tile for each of the five zoom levels, nothing fetched yet.
  EXPECT_GE(before->tiles, 5u);
  EXPECT_EQ(before->dl + before->skip + before->err, 0u);

  const unsigned asked = tiles().requests();
  ASSERT_TRUE(mapscreen::click_widget(display(), GTK_WIDGET(start->gobj())));
  EXPECT_FALSE(start->get_sensitive());
  EXPECT_EQ(stop->get_label(), "Stop");
  ASSERT_TRUE(pump_until([&] { return start->get_sensitive(); }, 30000));
  EXPECT_EQ(stop->get_label(), "Close");
  std::optional<Counters> after;
  ASSERT_TRUE(pump_until([&] {
    after = counters(text("tile_stats"));
    return after && after->dl + after->skip == before->tiles;
  })) << text("tile_stats");
  EXPECT_EQ(after->tiles, before->tiles);
  EXPECT_EQ(after->err, 0u);
  EXPECT_GT(after->dl, 0u);
  EXPECT_GE(tiles().requests() - asked, after->dl);
  // The label's last text drawn, for the picture.
  testsupport::pump_for(200);
  EXPECT_TRUE(mapscreen::save_review(dialog->get_window()->gobj(), "tile-seeder.png"));

  ASSERT_TRUE(mapscreen::click_widget(display(), GTK_WIDGET(stop->gobj())));
  ASSERT_TRUE(pump_until([&] { return !dialog->get_visible(); }));

  // Opened again: fresh counters, and every tile seeded is in the cache the map reads.
  activate("seed-map");
  ASSERT_TRUE(pump_until([&] { return dialog->get_mapped(); }));
  std::optional<Counters> again;
  ASSERT_TRUE(pump_until([&] {
    again = counters(text("tile_stats"));
    return again && again->dl + again->skip == 0;
  })) << text("tile_stats");
  ASSERT_TRUE(mapscreen::click_widget(display(), GTK_WIDGET(start->gobj())));
  ASSERT_TRUE(pump_until(
      [&] {
        after = counters(text("tile_stats"));
        return start->get_sensitive() && after && after->dl + after->skip == again->tiles;
      },
      30000))
      << text("tile_stats");
  EXPECT_EQ(after->skip, again->tiles);
  EXPECT_EQ(after->dl, 0u);
  dialog->close();
  ASSERT_TRUE(pump_until([&] { return !dialog->get_visible(); }));
}

// Two homes near the map's middle; the dialog from the menu draws them as draggable labels,
// and a right button pressed on a label gives that label's menu at the pointer.
TEST_F(MapWindow, SafeHomesFromTheMenuAndTheRightButtonOnTheMap) {
  auto& table = assembly->core().mission_transfer().safe_homes().table();
  auto* dialog =
      dynamic_cast<gui::SafeHomeDialog*>(&assembly->core().neighbours().safe_home_dialog());
  ASSERT_TRUE(dialog && dialog->markers());
  auto* markers = dialog->markers();
  const auto c = assembly->map().get_centre();
  table.set_home(2, {true, c.lat + 0.0015, c.lon + 0.003});
  table.set_home(5, {false, c.lat - 0.0015, c.lon - 0.003});
  EXPECT_FALSE(markers->shown(2));

  ASSERT_TRUE(show_safe_homes(*dialog));
  EXPECT_FALSE(later("safe-homes"));
  EXPECT_TRUE(markers->shown(2));
  EXPECT_TRUE(markers->shown(5));
  EXPECT_TRUE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(markers->label(2))));
  ClutterActor* two = CLUTTER_ACTOR(markers->label(2));
  ClutterActor* five = CLUTTER_ACTOR(markers->label(5));
  int x = 0, y = 0;
  ASSERT_TRUE(mapscreen::actor_on_screen(embed(), two, x, y));
  ASSERT_TRUE(mapscreen::actor_on_screen(embed(), five, x, y));
  // The whole screen: the dialog stands over the window.
  testsupport::pump_for(200);
  EXPECT_TRUE(mapscreen::save_review(gdk_get_default_root_window(), "safe-home-labels.png"));

  // The bare map offers nothing.
  right_click_map(-200, 150);
  testsupport::pump_for(100);
  EXPECT_FALSE(dialog->marker_menu().get_mapped());

  ASSERT_TRUE(right_click(two));
  ASSERT_TRUE(choose(dialog->marker_menu(), "Toggle State"));
  EXPECT_FALSE(table.homes()[2].enabled);
  const auto row2 = dialog->view().get_model()->children()[2];
  bool enabled = true;
  row2.get_value(1, enabled);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(markers->shown(2));

  ASSERT_TRUE(right_click(five));
  ASSERT_TRUE(choose(dialog->marker_menu(), "Clear Item"));
  EXPECT_FALSE(table.homes()[5].is_set());
  EXPECT_FALSE(markers->shown(5));

  // A label dragged by the pointer takes its entry and row along.
  const SafeHome was = table.homes()[2];
  ASSERT_TRUE(mapscreen::drag(display(), embed(), two, 40, 30));
  const SafeHome now = table.homes()[2];
  EXPECT_LT(now.lat, was.lat);
  EXPECT_GT(now.lon, was.lon);
  EXPECT_DOUBLE_EQ(now.lat, champlain_location_get_latitude(CHAMPLAIN_LOCATION(two)));
  double row_lat = 0;
  dialog->view().get_model()->children()[2].get_value(2, row_lat);
  EXPECT_DOUBLE_EQ(row_lat, now.lat);
  // Where it now lies, it still gives its menu.
  ASSERT_TRUE(right_click(two));
  ASSERT_TRUE(pump_until([&] { return dialog->marker_menu().get_mapped(); }));
  dismiss(dialog->marker_menu());

  // Closed, the labels leave the map and the right button there offers nothing.
  dialog->dialog().response(Gtk::RESPONSE_CLOSE);
  EXPECT_FALSE(markers->shown(2));
  right_click_map(0, 0);
  testsupport::pump_for(100);
  EXPECT_FALSE(dialog->marker_menu().get_mapped());
  EXPECT_EQ(dialog->pending_menu(), -1);
}

// A waypoint's marker takes the right button before a safe-home label does.
TEST_F(MapWindow, AWaypointsMenuComesBeforeTheSafeHomes) {
  auto& core = assembly->core();
  auto* lb = dynamic_cast<gui::ListBox*>(&core.neighbours().list_box());
  auto* dialog = dynamic_cast<gui::SafeHomeDialog*>(&core.neighbours().safe_home_dialog());
  ASSERT_TRUE(lb && dialog);
  const auto c = assembly->map().get_centre();
  char mission[256];
  std::snprintf(mission, sizeof mission,
                "<mission><missionitem no=\"1\" action=\"WAYPOINT\" lat=\"%.6f\" lon=\"%.6f\" "
                "alt=\"40\"/></mission>",
                c.lat + 0.001, c.lon - 0.002);
  ASSERT_EQ(core.mission_set().set_mission_text(mission), 1u);
  core.mission_transfer().safe_homes().table().set_home(1, {true, c.lat - 0.001, c.lon + 0.002});
  ASSERT_TRUE(show_safe_homes(*dialog));

  auto* layer = lb->connected_markers()->markers();
  GList* list = champlain_marker_layer_get_markers(layer);
  ASSERT_TRUE(list);
  ClutterActor* wp = CLUTTER_ACTOR(list->data);
  g_list_free(list);
  ASSERT_TRUE(right_click(wp));
  ASSERT_TRUE(pump_until([&] { return lb->marker_menu().get_mapped(); }));
  EXPECT_FALSE(dialog->marker_menu().get_mapped());
  dismiss(lb->marker_menu());

  ASSERT_TRUE(right_click(CLUTTER_ACTOR(dialog->markers()->label(1))));
  ASSERT_TRUE(pump_until([&] { return dialog->marker_menu().get_mapped(); }));
  EXPECT_FALSE(lb->marker_menu().get_mapped());
  dismiss(dialog->marker_menu());
  dialog->dialog().response(Gtk::RESPONSE_CLOSE);
}

// A safe-home file named with ",Y" in setting load-safehome is drawn as the window starts,
// with the persistent display on; the labels cannot be dragged until the dialog shows.
struct StartWithSafeHomes : MapWindow {
  testsupport::TempDir dir;
  void more_settings(Gio::Settings& settings) override {
    testsupport::write_file(dir.file("homes.txt"),
                            "# safehome\nsafehome 3 1 509110000 -15300000\n"
                            "safehome 4 0 0 120000000\n");
    settings.set_string("load-safehome", dir.file("homes.txt") + ",Y");
  }
};

TEST_F(StartWithSafeHomes, TheFileIsDrawnAtStart) {
  auto* dialog =
      dynamic_cast<gui::SafeHomeDialog*>(&assembly->core().neighbours().safe_home_dialog());
  ASSERT_TRUE(dialog && dialog->markers());
  // The labels are drawn without the dialog, which is made when first needed.
  EXPECT_TRUE(dialog->markers()->shown(3));
  for (auto* w : Gtk::Window::list_toplevels()) EXPECT_NE(w->get_title(), "Safehomes");
  EXPECT_TRUE(dialog->persistent().get_active());
  // A home at 0 N is stored but not drawn.
  EXPECT_FALSE(dialog->markers()->shown(4));
  EXPECT_DOUBLE_EQ(assembly->core().mission_transfer().safe_homes().table().homes()[4].lon, 12.0);
  EXPECT_FALSE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(dialog->markers()->label(3))));
  int x = 0, y = 0;
  EXPECT_TRUE(
      mapscreen::actor_on_screen(embed(), CLUTTER_ACTOR(dialog->markers()->label(3)), x, y));
}

}  // namespace
