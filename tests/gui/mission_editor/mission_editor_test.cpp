// SPDX-License-Identifier: GPL-3.0-or-later
// The mission editor and its map markers in a test window: a mission file shown as rows and
// markers, typed cell edits with the link state kept, the context and marker menus, marker
// drags, and a picture of every glyph kind kept for review.
#include <champlain-gtk/champlain-gtk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "core/editor/ev_cache.hpp"
#include "core_harness.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "http_test_server.hpp"
#include "main_loop.hpp"
#include "mission/xml_io.hpp"
#include "x_pointer.hpp"

using A = MSPAction;

namespace {

MissionItem item(A a, double lat, double lon, int alt, int p1 = 0, int p2 = 0, uint8_t flag = 0) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.alt = alt;
  it.param1 = p1;
  it.param2 = p2;
  it.flag = flag;
  return it;
}

Mission mission(std::vector<MissionItem> items) {
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int>(i + 1);
  Mission m;
  m.set_ways(std::move(items));
  return m;
}

std::string label_text(TOVOLabel* m) { return champlain_label_get_text(CHAMPLAIN_LABEL(m)); }

size_t nodes(ChamplainPathLayer* p) {
  GList* n = champlain_path_layer_get_nodes(p);
  const size_t c = g_list_length(n);
  g_list_free(n);
  return c;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TOVO_MAPS_KEY", "dGVzdC1rZXk=", 1);
    setenv("TOVO_MAPS_REST_URL", server.base().c_str(), 1);
    harness = std::make_unique<testsupport::CoreHarness>(testsupport::CoreHarness::closed());
    core = &harness->core;
    harness->fakes.map_view.centre = {51.5015, -0.1015};
    harness->fakes.map_view.zoom = 16;
    lb = std::make_unique<gui::ListBox>(*core);
    lb->create_view();
    core->neighbours().set_list_box(lb.get());

    // One window and map for all the tests: a map destroyed with its window leaves
    // champlain's pending redraws to run on its destroyed layers.
    if (!window) make_window();
    embed = shared_embed;
    view = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(embed));
    champlain_view_set_zoom_level(view, 16);
    champlain_view_center_on(view, 51.5015, -0.1015);
    markers = gui::TOVOMarkers::create(lb.get(), view, "#ff000060");
    ASSERT_NE(markers, nullptr);
    lb->connect_markers(markers.get());
    moved = markers->signal_wp_moved().connect(
        [this](int n, double, double, bool final) { (final ? finals : motions).push_back(n); });

    scroll->add(lb->view());
    scroll->show_all();
    ASSERT_TRUE(testsupport::pump_until([&] {
      return gtk_widget_get_mapped(embed) && gtk_widget_get_allocated_width(embed) > 100 &&
             lb->view().get_mapped();
    }));
    display = gtk_widget_get_display(embed);
  }
  void TearDown() override {
    moved.disconnect();
    lb->connect_markers(nullptr);
    core->neighbours().set_list_box(nullptr);
    scroll->remove();
    if (lb->tote_menu().get_mapped()) lb->tote_menu().popdown();
    if (lb->marker_menu().get_mapped()) lb->marker_menu().popdown();
    for (size_t i = 0; i < server.requests().size(); ++i) server.release(i);
    testsupport::pump_until([] { return EvCache::in_flight() == 0; });
    markers.reset();
    unsetenv("TOVO_MAPS_KEY");
    unsetenv("TOVO_MAPS_REST_URL");
  }

  static void make_window() {
    window = new Gtk::Window();
    window->set_default_size(1100, 600);
    window->move(0, 0);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
    scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_size_request(500, -1);
    box->pack_start(*scroll, false, true);
    shared_embed = gtk_champlain_embed_new();
    ChamplainView* v = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(shared_embed));
    // Tiles from nowhere: the default source would go to the internet.
    champlain_view_set_map_source(v, CHAMPLAIN_MAP_SOURCE(champlain_null_tile_source_new_full(
                                         CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    champlain_view_set_animate_zoom(v, FALSE);
    box->pack_start(*Glib::wrap(shared_embed), true, true);
    window->add(*box);
    window->show_all();
  }

  // The screen point of a widget's own coordinates.
  void screen_of(GtkWidget* w, int x, int y, int& rx, int& ry) {
    GtkWidget* top = gtk_widget_get_toplevel(w);
    int tx = 0, ty = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(w, top, x, y, &tx, &ty);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    rx = ox + tx;
    ry = oy + ty;
  }
  // The middle of a marker on the screen, once the map has laid it out.
  bool marker_on_screen(TOVOLabel* m, int& rx, int& ry) {
    ClutterActor* a = CLUTTER_ACTOR(m);
    float x = 0, y = 0, w = 0, h = 0;
    if (!testsupport::pump_until([&] {
          clutter_actor_get_transformed_position(a, &x, &y);
          clutter_actor_get_transformed_size(a, &w, &h);
          return clutter_actor_is_mapped(a) && w > 0;
        }))
      return false;
    screen_of(embed, static_cast<int>(x + w * 0.75f), static_cast<int>(y + h / 2), rx, ry);
    return true;
  }
  void click(int rx, int ry, unsigned button) {
    xpointer::move_to(display, rx, ry);
    testsupport::drain();
    xpointer::button(display, button, true);
    testsupport::drain();
    xpointer::button(display, button, false);
    testsupport::drain();
  }
  // A cell of the list view on the screen.
  void cell_on_screen(size_t row, int column, int& rx, int& ry) {
    Gdk::Rectangle r;
    // Rows just imported are laid out on the next size allocation.
    EXPECT_TRUE(testsupport::pump_until([&] {
      lb->view().get_cell_area(Gtk::TreePath(std::to_string(row)), *lb->view_column(column), r);
      return r.get_width() > 0 && r.get_height() > 0;
    }));
    int bx = 0, by = 0;
    lb->view().convert_bin_window_to_widget_coords(r.get_x() + r.get_width() / 2,
                                                   r.get_y() + r.get_height() / 2, bx, by);
    screen_of(GTK_WIDGET(lb->view().gobj()), bx, by, rx, ry);
  }
  // Types into a cell through the keyboard, as a user would after starting the edit.
  void type_into(size_t row, int column, const std::string& text) {
    take_focus();
    lb->view().set_cursor(Gtk::TreePath(std::to_string(row)), *lb->view_column(column), true);
    ASSERT_TRUE(testsupport::pump_until([&] { return editing(); }));
    // The edit starts with its whole text selected: typing replaces it.
    for (char c : text) {
      unsigned long sym = c == '.'   ? XK_period
                          : c == '-' ? XK_minus
                                     : static_cast<unsigned long>(c);
      xpointer::key(display, sym);
    }
    ASSERT_TRUE(testsupport::pump_until([&] { return entry_text() == text; })) << entry_text();
    xpointer::key(display, XK_Return);
    ASSERT_TRUE(testsupport::pump_until([&] { return !editing(); }));
  }
  // The keyboard focus on the test window, and every focus event it brings handled.
  void take_focus() {
    if (window->has_toplevel_focus()) return;
    xpointer::focus(window->get_window()->gobj());
    ASSERT_TRUE(testsupport::pump_until([&] { return window->has_toplevel_focus(); }));
  }
  std::string entry_text() {
    auto* w = gtk_window_get_focus(window->gobj());
    return w && GTK_IS_ENTRY(w) ? gtk_entry_get_text(GTK_ENTRY(w)) : "";
  }
  bool editing() {
    auto* w = gtk_window_get_focus(window->gobj());
    return w && GTK_IS_ENTRY(w);
  }
  bool menu_shown(Gtk::Menu& m) { return m.get_mapped(); }
  void click_item(Gtk::MenuItem* item) {
    ASSERT_TRUE(testsupport::pump_until([&] { return item->get_mapped(); }));
    int rx = 0, ry = 0;
    screen_of(GTK_WIDGET(item->gobj()), item->get_allocated_width() / 2,
              item->get_allocated_height() / 2, rx, ry);
    click(rx, ry, 1);
  }

  httptest::Server server{[](const httptest::Request&) {
    return httptest::Reply{200, R"({"resourceSets":[]})"};
  }};
  std::unique_ptr<testsupport::CoreHarness> harness;
  TovoCore* core = nullptr;
  std::unique_ptr<gui::ListBox> lb;
  GtkWidget* embed = nullptr;
  ChamplainView* view = nullptr;
  std::unique_ptr<gui::TOVOMarkers> markers;
  static inline Gtk::Window* window = nullptr;
  static inline Gtk::ScrolledWindow* scroll = nullptr;
  static inline GtkWidget* shared_embed = nullptr;
  GdkDisplay* display = nullptr;
  sigc::connection moved;
  std::vector<int> motions, finals;
};

}  // namespace

TEST_F(EditorTest, AMissionFileShowsItsRowsAndMarkers) {
  auto ms = xml_io::read_xml_file(TOVO_SOURCE_DIR "/tests/fixtures/mission/set.mission");
  ASSERT_TRUE(ms);
  ASSERT_FALSE(ms->empty());
  lb->import_mission((*ms)[0], false);
  const auto rows = lb->rows();
  ASSERT_EQ(rows.size(), 7u);
  std::vector<std::string> idx;
  for (const auto& r : rows) idx.push_back(r.idx);
  EXPECT_EQ(idx, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", ""}));
  EXPECT_EQ(rows[0].int1, 5.0);
  EXPECT_EQ(lb->get_lastid(), 7);
  EXPECT_TRUE(lb->get_have_rth());
  EXPECT_TRUE(markers->get_rth_icon());  // the RTH lands
  // The mission home came with the file.
  EXPECT_EQ(harness->fakes.fake_home.usedby & 1u, 1u);
  EXPECT_TRUE(harness->calls().contains("FakeHome.set_fake_home(51.5, -0.1)"));

  // W1, timed 2, POI 3, fly-by-home 4 (a jump back to 1); JUMP, SET_HEAD and RTH have none.
  ASSERT_NE(markers->get_marker_for_idx(1), nullptr);
  EXPECT_EQ(label_text(markers->get_marker_for_idx(1)), "WP 1");
  EXPECT_EQ(label_text(markers->get_marker_for_idx(2)), "◷ 2");
  EXPECT_EQ(label_text(markers->get_marker_for_idx(3)), "⌘ 3");
  EXPECT_EQ(label_text(markers->get_marker_for_idx(4)), "⟲ 4");
  EXPECT_EQ(markers->get_marker_for_idx(5), nullptr);
  EXPECT_EQ(markers->get_marker_for_idx(7), nullptr);
  const ClutterColor* c =
      champlain_label_get_color(CHAMPLAIN_LABEL(markers->get_marker_for_idx(4)));
  EXPECT_EQ(c->alpha, 64);  // fly-by-home
  EXPECT_FALSE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(markers->get_marker_for_idx(4))));
  markers->set_markers_active(true);
  EXPECT_TRUE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(markers->get_marker_for_idx(4))));
  EXPECT_EQ(nodes(markers->path()), 3u);  // the POI is not on the path
  ASSERT_EQ(markers->jump_lines().size(), 1u);
  EXPECT_EQ(nodes(markers->jump_lines()[0]), 2u);
  ASSERT_NE(markers->rth_point(), nullptr);

  // The layers in their order, the jump line directly below the markers.
  const auto stack = markers->stacking();
  auto pos = [&](void* layer) {
    return std::find(stack.begin(), stack.end(), CLUTTER_ACTOR(layer)) - stack.begin();
  };
  EXPECT_LT(pos(markers->traffic_layer()), pos(markers->ring_layer()));
  EXPECT_LT(pos(markers->ring_layer()), pos(markers->path()));
  EXPECT_LT(pos(markers->path()), pos(markers->home_path()));
  EXPECT_LT(pos(markers->home_path()), pos(markers->ipos_path()));
  EXPECT_LT(pos(markers->ipos_path()), pos(markers->tmp_layer()));
  EXPECT_EQ(pos(markers->jump_lines()[0]) + 1, pos(markers->markers()));

  // The home leg, and rebuilds keep it.
  markers->add_home_point(51.49, -0.1);
  EXPECT_EQ(nodes(markers->home_path()), 2u);
  EXPECT_GT(markers->calc_extra_distances(), 0);
  lb->renumber_steps();
  EXPECT_EQ(nodes(markers->home_path()), 2u);
  ASSERT_NE(markers->home_point(), nullptr);
  markers->negate_home();
  EXPECT_EQ(markers->calc_extra_distances(), 0);

  // Rows -> mission -> rows keeps every item.
  const Mission back = lb->to_mission();
  ASSERT_EQ(back.size(), (*ms)[0].size());
  for (size_t i = 0; i < back.size(); ++i) {
    const auto& a = back.ways()[i];
    const auto& b = (*ms)[0].ways()[i];
    EXPECT_EQ(a.action, b.action) << i;
    EXPECT_NEAR(a.lat, b.lat, 1e-7) << i;
    EXPECT_EQ(a.param1, b.param1) << i;
    EXPECT_EQ(a.param2, b.param2) << i;
    EXPECT_EQ(a.flag, b.flag == 165 ? 0 : b.flag) << i;
  }
  EXPECT_EQ(back.homey, 51.5);
  EXPECT_TRUE(lb->validate_mission(back.get_ways()));

  // The elevations of the points and the home were asked for in one request.
  ASSERT_TRUE(testsupport::pump_until([&] { return !server.requests().empty(); }));
  EXPECT_EQ(EvCache::pairs().size(), 5u);
}

TEST_F(EditorTest, RingsAndIpos) {
  lb->import_mission(
      mission({item(A::WAYPOINT, 51.5, -0.1, 20), item(A::WAYPOINT, 51.501, -0.1, 20)}), false);
  markers->initiate_rings(51.5, -0.1, 3, 100, "#00ff00");
  ASSERT_EQ(markers->rings().size(), 3u);
  for (auto* r : markers->rings()) EXPECT_EQ(nodes(r), 37u);
  const auto stack = markers->stacking();
  auto pos = [&](void* layer) {
    return std::find(stack.begin(), stack.end(), CLUTTER_ACTOR(layer)) - stack.begin();
  };
  for (auto* r : markers->rings()) EXPECT_LT(pos(r), pos(markers->path()));
  markers->initiate_rings(51.5, -0.1, 1, 100, "#00ff00");
  EXPECT_EQ(markers->rings().size(), 1u);
  markers->initiate_rings(51.5, -0.1, 0, 100, "#00ff00");
  EXPECT_TRUE(markers->rings().empty());

  markers->update_ipos(51.49, -0.1);
  EXPECT_EQ(nodes(markers->ipos_path()), 2u);
  markers->update_ipos(51.48, -0.1);  // once per flight
  EXPECT_EQ(nodes(markers->ipos_path()), 2u);
  EXPECT_EQ(markers->calc_extra_distances(), 0);  // no home, no extra
  markers->negate_ipos();
  EXPECT_EQ(nodes(markers->ipos_path()), 0u);

  // A mission picture's points: the mission home first, a waypoint before RTH recoloured.
  harness->fakes.fake_home.has_loc = true;
  harness->fakes.fake_home.usedby = 1;
  harness->fakes.fake_home.xlat = 51.499;
  harness->fakes.fake_home.xlon = -0.1;
  markers->temp_mission_markers(
      mission({item(A::WAYPOINT, 51.5, -0.1, 20), item(A::RTH, 0, 0, 0)}));
  GList* pts = champlain_marker_layer_get_markers(markers->tmp_layer());
  ASSERT_EQ(g_list_length(pts), 2u);
  std::set<std::vector<int>> colours;
  for (GList* p = pts; p; p = p->next) {
    const ClutterColor* c = champlain_point_get_color(CHAMPLAIN_POINT(p->data));
    colours.insert({c->red, c->green, c->blue, c->alpha});
  }
  g_list_free(pts);
  EXPECT_EQ(colours, (std::set<std::vector<int>>{{140, 67, 67, 160}, {0, 170, 255, 255}}));
  markers->remove_tmp_mission();
  pts = champlain_marker_layer_get_markers(markers->tmp_layer());
  EXPECT_EQ(g_list_length(pts), 0u);
  g_list_free(pts);

  // A move reported for a number without a row changes no row.
  const auto before = lb->rows();
  markers->signal_wp_moved().emit(9, 50, 1, false);
  EXPECT_EQ(lb->rows(), before);
}

TEST_F(EditorTest, DraggingAMarkerMovesItsRow) {
  lb->import_mission(mission({item(A::WAYPOINT, 51.501, -0.102, 20),
                              item(A::WAYPOINT, 51.502, -0.101, 20), item(A::RTH, 0, 0, 0)}),
                     false);
  markers->add_home_point(51.5, -0.1);
  ASSERT_TRUE(testsupport::pump_until([&] { return !server.requests().empty(); }));
  TOVOLabel* m = markers->get_marker_for_idx(2);
  ASSERT_NE(m, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(marker_on_screen(m, x, y));
  // Over the marker (its tip shows), pressed (it is selected), then moved in steps.
  int selected = 0;
  markers->signal_wp_selected().connect([&](int) { ++selected; });
  xpointer::move_to(display, x, y);
  ASSERT_TRUE(testsupport::pump_until([&] { return m->tip && clutter_actor_get_parent(m->tip); }));
  xpointer::button(display, 1, true);
  ASSERT_TRUE(testsupport::pump_until([&] { return selected == 1; }));
  for (int i = 1; i <= 10; ++i) {
    xpointer::move_to(display, x + 6 * i, y + 4 * i);
    ASSERT_TRUE(testsupport::pump_until([&] { return motions.size() >= static_cast<size_t>(i); }))
        << "motion " << i;
  }
  xpointer::button(display, 1, false);
  ASSERT_TRUE(testsupport::pump_until([&] { return !finals.empty(); }));
  testsupport::drain();
  EXPECT_EQ(finals, (std::vector<int>{2}));
  EXPECT_GE(motions.size(), 10u);
  for (int n : motions) EXPECT_EQ(n, 2);
  const WpRow r = lb->row_at(1);
  EXPECT_LT(r.lat, 51.502);
  EXPECT_GT(r.lon, -0.101);
  // The home leg's waypoint end went with the marker before the RTH.
  auto* rth = CHAMPLAIN_LOCATION(markers->rth_point());
  EXPECT_DOUBLE_EQ(champlain_location_get_latitude(rth), r.lat);
  // One elevation request for the final position.
  ASSERT_TRUE(testsupport::pump_until([&] { return server.requests().size() == 2; }));
}

TEST_F(EditorTest, TypedCellsKeepTheLinkState) {
  lb->import_mission(
      mission({item(A::WAYPOINT, 51.501, -0.102, 20, 250), item(A::WAYPOINT, 51.502, -0.101, 20),
               item(A::JUMP, 0, 0, 0, 1, 1), item(A::WAYPOINT, 51.503, -0.101, 20)}),
      false);
  core->state().link.serstate = TOVOSERSTATE::POLLER;
  type_into(0, 4, "35");  // Alt.
  EXPECT_EQ(lb->row_at(0).alt, 35);
  EXPECT_EQ(core->get_serstate(), TOVOSERSTATE::POLLER);
  type_into(0, 5, "3.5");  // P1: leg speed
  EXPECT_DOUBLE_EQ(lb->row_at(0).int1, 3.5);
  EXPECT_EQ(lb->to_mission().ways()[0].param1, 350);
  type_into(0, 4, "20000");  // out of range: dropped
  EXPECT_EQ(lb->row_at(0).alt, 35);
  // JUMP targets: 2 is within one of the JUMP's own number 3; 1 is fine.
  type_into(2, 5, "2");
  EXPECT_EQ(lb->row_at(2).int1, 1);
  EXPECT_EQ(markers->jump_lines().size(), 1u);

  // An edit during which the link was lost leaves the new link's state alone.
  take_focus();
  lb->view().set_cursor(Gtk::TreePath("1"), *lb->view_column(4), true);
  ASSERT_TRUE(testsupport::pump_until([&] { return editing(); }));
  EXPECT_EQ(core->get_serstate(), TOVOSERSTATE::NONE);
  core->link().signal_serial_lost().emit();
  core->state().link.serstate = TOVOSERSTATE::NORMAL;
  xpointer::key(display, XK_4);
  ASSERT_TRUE(testsupport::pump_until([&] { return entry_text() == "4"; }));
  xpointer::key(display, XK_Return);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(1).alt == 4; }));
  EXPECT_EQ(core->get_serstate(), TOVOSERSTATE::NORMAL);
}

TEST_F(EditorTest, TitlesFollowTheSelection) {
  lb->import_mission(mission({item(A::WAYPOINT, 51.501, -0.102, 20), item(A::RTH, 0, 0, 0),
                              item(A::LAND, 51.5, -0.1, 0)}),
                     false);
  int x = 0, y = 0;
  cell_on_screen(1, 0, x, y);
  click(x, y, 1);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return lb->view().get_selection()->count_selected_rows() == 1; }));
  std::vector<std::string> titles;
  for (int i = 2; i <= 7; ++i) titles.push_back(lb->view_column(i)->get_title());
  EXPECT_EQ(titles, (std::vector<std::string>{"", "", "Alt", "Land", "", ""}));
  cell_on_screen(2, 0, x, y);
  click(x, y, 1);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->view_column(6)->get_title() == "Elv"; }));
}

TEST_F(EditorTest, ContextMenuDeletesOrRefuses) {
  lb->import_mission(
      mission({item(A::WAYPOINT, 51.501, -0.102, 20), item(A::WAYPOINT, 51.502, -0.101, 20),
               item(A::JUMP, 0, 0, 0, 1, 1), item(A::WAYPOINT, 51.503, -0.101, 20)}),
      false);
  int x = 0, y = 0;
  // Nothing selected: only Insert, Clear Mission and the move items' opposite.
  cell_on_screen(3, 0, x, y);
  click(x, y, 3);
  ASSERT_TRUE(testsupport::pump_until([&] { return menu_shown(lb->tote_menu()); }));
  EXPECT_FALSE(lb->tote_item("Delete (Selection)")->get_sensitive());
  EXPECT_FALSE(lb->tote_item("Move Up")->get_sensitive());
  EXPECT_TRUE(lb->tote_item("Insert")->get_sensitive());
  EXPECT_TRUE(lb->tote_item("Clear Mission")->get_sensitive());
  EXPECT_FALSE(lb->tote_item("Clear Mission Home")->get_sensitive());
  // Two rows or more: the preview is offered.
  EXPECT_TRUE(lb->tote_item("Preview Mission")->get_sensitive());
  xpointer::key(display, XK_Escape);
  ASSERT_TRUE(testsupport::pump_until([&] { return !menu_shown(lb->tote_menu()); }));

  // Waypoint 4 selected and deleted through the menu.
  click(x, y, 1);
  click(x, y, 3);
  ASSERT_TRUE(testsupport::pump_until([&] { return menu_shown(lb->tote_menu()); }));
  EXPECT_TRUE(lb->tote_item("Move Up")->get_sensitive());
  EXPECT_TRUE(lb->tote_item("Delete (Selection)")->get_sensitive());
  click_item(lb->tote_item("Delete (Selection)"));
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->rows().size() == 3; }));

  // Waypoint 1 is the JUMP's target: refused, with the warning, nothing deleted.
  cell_on_screen(0, 0, x, y);
  click(x, y, 1);
  click(x, y, 3);
  ASSERT_TRUE(testsupport::pump_until([&] { return menu_shown(lb->tote_menu()); }));
  click_item(lb->tote_item("Delete (Selection)"));
  ASSERT_TRUE(testsupport::pump_until([&] { return !menu_shown(lb->tote_menu()); }));
  testsupport::drain();
  EXPECT_EQ(lb->rows().size(), 3u);
  EXPECT_EQ(harness->calls().count(
                "MainWindow.warning_box(Cowardly refusing to delete JUMP target  WP 1, error, 60)"),
            1u)
      << harness->calls().text();

  // Move Down on the first row: the rows are renumbered from an idle call.
  click(x, y, 3);
  ASSERT_TRUE(testsupport::pump_until([&] { return menu_shown(lb->tote_menu()); }));
  click_item(lb->tote_item("Move Down"));
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(0).lat == 51.502; }));
  EXPECT_EQ(lb->row_at(1).lat, 51.501);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(0).idx == "1"; }));
  EXPECT_EQ(lb->row_at(1).idx, "2");
  EXPECT_EQ(label_text(markers->get_marker_for_idx(2)), "⟲ 2");
}

TEST_F(EditorTest, MarkerMenuForAWaypoint) {
  lb->import_mission(
      mission({item(A::WAYPOINT, 51.501, -0.102, 20), item(A::WAYPOINT, 51.502, -0.101, 20),
               item(A::WAYPOINT, 51.5025, -0.1025, 20), item(A::RTH, 0, 0, 0)}),
      false);
  EXPECT_FALSE(lb->pop_marker_menu(nullptr));
  int x = 0, y = 0;
  TOVOLabel* m = markers->get_marker_for_idx(3);
  ASSERT_TRUE(marker_on_screen(m, x, y));
  // Over the marker (its tip shows), then the right button.
  xpointer::move_to(display, x, y);
  ASSERT_TRUE(testsupport::pump_until([&] { return m->tip && clutter_actor_get_parent(m->tip); }));
  xpointer::button(display, 3, true);
  xpointer::button(display, 3, false);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->popup_wanted(); }));
  // The press as the window hands it on to the editor: at the pointer, on the map.
  GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
  press->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(embed)));
  press->button.button = 3;
  press->button.time = GDK_CURRENT_TIME;
  gdk_event_set_device(press, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
  const bool popped = lb->pop_marker_menu(&press->button);
  gdk_event_free(press);
  ASSERT_TRUE(popped);
  ASSERT_TRUE(testsupport::pump_until([&] { return menu_shown(lb->marker_menu()); }));
  EXPECT_EQ(lb->marker_item("WP: 0")->get_label(), "WP: 3");
  EXPECT_FALSE(lb->popup_wanted());
  // "Delete" on a waypoint followed by RTH deletes the RTH row.
  click_item(lb->marker_item("Delete"));
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->rows().size() == 3; }));
  EXPECT_TRUE(lb->row_at(2).is(A::WAYPOINT));
  EXPECT_EQ(label_text(markers->get_marker_for_idx(3)), "WP 3");
}

TEST_F(EditorTest, PictureOfEveryGlyph) {
  lb->import_mission(
      mission(
          {item(A::WAYPOINT, 51.5035, -0.1055, 20), item(A::POSHOLD_TIME, 51.5035, -0.1035, 20, 30),
           item(A::WAYPOINT, 51.5035, -0.1015, 20, 0, 0, 72), item(A::SET_POI, 51.5035, -0.0995, 0),
           item(A::WAYPOINT, 51.5015, -0.1055, 20), item(A::JUMP, 0, 0, 0, 1, 1),
           item(A::WAYPOINT, 51.5015, -0.1035, 20), item(A::JUMP, 0, 0, 0, 9, 1),
           item(A::WAYPOINT, 51.5015, -0.1015, 20), item(A::POSHOLD_UNLIM, 51.5015, -0.0995, 20),
           item(A::WAYPOINT, 51.4995, -0.1055, 20), item(A::LAND, 51.4995, -0.1035, 0),
           item(A::WAYPOINT, 51.4995, -0.1015, 20), item(A::RTH, 0, 0, 0),
           item(A::UNASSIGNED, 51.4995, -0.0995, 0)}),
      false);
  std::vector<std::string> texts;
  for (int n : {1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 15})
    texts.push_back(label_text(markers->get_marker_for_idx(n)));
  EXPECT_EQ(texts, (std::vector<std::string>{"WP 1", "◷ 2", "WP 3", "⌘ 4", "⟲ 5", "⟳ 7", "WP 9",
                                             "∞ 10", "WP 11", "♜ 12", "⏏WP 13", "?? 15"}));
  int x = 0, y = 0;
  ASSERT_TRUE(marker_on_screen(markers->get_marker_for_idx(13), x, y));
  // The picture is taken after the stage has painted the markers.
  int paints = 0;
  ClutterActor* stage = clutter_actor_get_stage(CLUTTER_ACTOR(view));
  const gulong id = g_signal_connect(stage, "after-paint",
                                     G_CALLBACK(+[](ClutterStage*, int* n) { ++*n; }), &paints);
  clutter_actor_queue_redraw(stage);
  ASSERT_TRUE(testsupport::pump_until([&] { return paints >= 2; }));
  g_signal_handler_disconnect(stage, id);
  int ox = 0, oy = 0;
  screen_of(embed, 0, 0, ox, oy);
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), ox, oy,
                                             gtk_widget_get_allocated_width(embed),
                                             gtk_widget_get_allocated_height(embed));
  ASSERT_NE(pb, nullptr);
  const std::filesystem::path dir = std::filesystem::path(TOVO_BINARY_DIR) / "review";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(gdk_pixbuf_save(pb, (dir / "mission-glyphs.png").c_str(), "png", nullptr, nullptr));
  g_object_unref(pb);
}

TEST_F(EditorTest, RetypeToggleInsertAndDragRows) {
  harness->fakes.fake_home.has_loc = true;
  harness->fakes.fake_home.xlat = 51.4999;
  harness->fakes.fake_home.xlon = -0.0999;
  lb->import_mission(
      mission({item(A::WAYPOINT, 51.501, -0.102, 20), item(A::POSHOLD_UNLIM, 51.502, -0.101, 20),
               item(A::WAYPOINT, 51.503, -0.103, 20)}),
      false);
  // A type change to RTH keeps the row and adds an RTH row after it (POSHOLD_UNLIM becomes
  // WAYPOINT); the markers follow.
  lb->update_marker_type(lb->iter_at(1), "RTH");
  ASSERT_EQ(lb->rows().size(), 4u);
  EXPECT_TRUE(lb->row_at(1).is(A::WAYPOINT));
  EXPECT_TRUE(lb->row_at(2).is(A::RTH));
  EXPECT_TRUE(lb->get_have_rth());
  EXPECT_EQ(label_text(markers->get_marker_for_idx(2)), "⏏WP 2");
  EXPECT_EQ(label_text(markers->get_marker_for_idx(4)), "WP 4");

  // FBH on the first row, by a click on its toggle: the point goes to the mission home.
  int x = 0, y = 0;
  cell_on_screen(0, 8, x, y);
  click(x, y, 1);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(0).flag == 72; }));
  EXPECT_EQ(lb->row_at(0).lat, 51.4999);
  EXPECT_EQ(champlain_label_get_color(CHAMPLAIN_LABEL(markers->get_marker_for_idx(1)))->alpha, 64);
  click(x, y, 1);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(0).flag == 0; }));
  // Without a mission home the point is marked but stays where it is.
  harness->fakes.fake_home.has_loc = false;
  cell_on_screen(1, 8, x, y);
  click(x, y, 1);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(1).flag == 72; }));
  EXPECT_EQ(lb->row_at(1).lat, 51.502);
  EXPECT_EQ(lb->row_at(1).lon, -0.101);
  click(x, y, 1);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(1).flag == 0; }));
  harness->fakes.fake_home.has_loc = true;
  // No toggle on the RTH row.
  cell_on_screen(2, 8, x, y);
  click(x, y, 1);
  testsupport::drain();
  EXPECT_EQ(lb->row_at(2).flag, 0);

  // Insert from the context menu: a WAYPOINT at the map's centre with the next number.
  cell_on_screen(3, 0, x, y);
  click(x, y, 3);
  ASSERT_TRUE(testsupport::pump_until([&] { return menu_shown(lb->tote_menu()); }));
  click_item(lb->tote_item("Insert"));
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->rows().size() == 5; }));
  EXPECT_EQ(lb->row_at(4).idx, "5");
  EXPECT_EQ(lb->row_at(4).lat, 51.5015);
  EXPECT_EQ(lb->row_at(4).alt, 20);
  ASSERT_NE(markers->get_marker_for_idx(5), nullptr);

  // A row dragged to another place in the list: the list is renumbered once GTK is done.
  int tx = 0, ty = 0;
  cell_on_screen(4, 0, x, y);
  cell_on_screen(0, 0, tx, ty);
  bool begun = false;
  int over = 0;
  lb->view().signal_drag_begin().connect(
      [&](const Glib::RefPtr<Gdk::DragContext>&) { begun = true; });
  lb->view().signal_drag_motion().connect(
      [&](const Glib::RefPtr<Gdk::DragContext>&, int, int, guint) {
        ++over;
        return false;
      },
      false);
  xpointer::move_to(display, x, y);
  testsupport::drain();
  xpointer::button(display, 1, true);
  testsupport::drain();
  for (int i = 1; i <= 10 && !begun; ++i) {
    xpointer::move_to(display, x, y - 3 * i);
    testsupport::pump_until([&] { return begun; }, 200);
  }
  ASSERT_TRUE(begun);
  for (int i = 1; i <= 10; ++i) {
    const int seen = over;
    xpointer::move_to(display, x, y + (ty - 4 - y) * i / 10);
    ASSERT_TRUE(testsupport::pump_until([&] { return over > seen; })) << i;
  }
  xpointer::button(display, 1, false);
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(0).lat == 51.5015; }));
  ASSERT_TRUE(testsupport::pump_until([&] { return lb->row_at(0).idx == "1"; }));
  std::vector<std::string> idx;
  for (const auto& r : lb->rows()) idx.push_back(r.idx);
  EXPECT_EQ(idx, (std::vector<std::string>{"1", "2", "3", "", "5"}));
}

namespace {

// The latitudes the preview craft was moved to, in order.
std::vector<double> craft_path(const NeighbourLog& log) {
  std::vector<double> lats;
  for (const auto& e : log.entries()) {
    double lat = 0;
    if (std::sscanf(e.c_str(), "Craft.set_lat_lon(%lf", &lat) == 1) lats.push_back(lat);
  }
  return lats;
}

}  // namespace

TEST_F(EditorTest, PreviewFliesTheCraftOnTheMainLoopInOrder) {
  // 100 m north: 2.75 m/s, 182 steps.
  lb->import_mission(mission({item(A::WAYPOINT, 51.5, -0.1, 20),
                              item(A::WAYPOINT, 51.5 + 100 / 1852.0 / 60, -0.1, 20)}),
                     false);
  auto* tote = lb->tote_item("Preview Mission");
  auto* marker = lb->marker_item("Preview Mission");
  ASSERT_TRUE(testsupport::pump_until([&] { return tote->get_sensitive(); }));
  EXPECT_TRUE(marker->get_sensitive());
  auto& log = harness->fakes.log;
  log.clear();
  // The flight runs without its 20 ms pauses: the whole flight is queued at once.
  lb->preview().set_pause([] {});
  lb->toggle_mission_preview_state();
  EXPECT_EQ(lb->preview().phase(), gui::PreviewFlight::Phase::FLYING);
  EXPECT_EQ(tote->get_label(), "Stop preview");
  EXPECT_EQ(marker->get_label(), "Stop preview");
  EXPECT_TRUE(log.contains("MapView.new_craft(preview, false, 0, 0)")) << log.text();
  // Nothing reaches the craft but through the main loop.
  EXPECT_TRUE(craft_path(log).empty());
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return lb->preview().phase() == gui::PreviewFlight::Phase::ENDING; }));
  const auto lats = craft_path(log);
  ASSERT_EQ(lats.size(), 182u);
  for (size_t i = 1; i < lats.size(); ++i) ASSERT_GT(lats[i], lats[i - 1]) << i;
  // After the flight: insensitive for 5 s, then the command again.
  EXPECT_FALSE(tote->get_sensitive());
  EXPECT_FALSE(marker->get_sensitive());
  EXPECT_EQ(tote->get_label(), "Stop preview");
  lb->toggle_mission_preview_state();
  EXPECT_EQ(lb->preview().phase(), gui::PreviewFlight::Phase::ENDING);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return lb->preview().phase() == gui::PreviewFlight::Phase::IDLE; }, 8000));
  EXPECT_TRUE(tote->get_sensitive());
  EXPECT_EQ(tote->get_label(), "Preview Mission");
  EXPECT_EQ(marker->get_label(), "Preview Mission");
  EXPECT_EQ(lb->preview().craft(), nullptr);
}

TEST_F(EditorTest, ASecondPressOrQuittingStopsThePreview) {
  // 1000 m: 5 m/s, 1000 steps of 2 ms each.
  lb->import_mission(mission({item(A::WAYPOINT, 51.5, -0.1, 20),
                              item(A::WAYPOINT, 51.5 + 1000 / 1852.0 / 60, -0.1, 20)}),
                     false);
  ASSERT_TRUE(
      testsupport::pump_until([&] { return lb->tote_item("Preview Mission")->get_sensitive(); }));
  auto& log = harness->fakes.log;
  lb->preview().set_pause([] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  log.clear();
  lb->toggle_mission_preview_state();
  ASSERT_TRUE(testsupport::pump_until([&] { return craft_path(log).size() >= 5; }));
  lb->toggle_mission_preview_state();
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return lb->preview().phase() == gui::PreviewFlight::Phase::ENDING; }));
  EXPECT_LT(craft_path(log).size(), 1000u);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return lb->preview().phase() == gui::PreviewFlight::Phase::IDLE; }, 8000));

  // Quitting during a flight stops it and joins its thread at once.
  log.clear();
  lb->toggle_mission_preview_state();
  ASSERT_TRUE(testsupport::pump_until([&] { return craft_path(log).size() >= 5; }));
  lb->quit();
  EXPECT_EQ(lb->preview().phase(), gui::PreviewFlight::Phase::IDLE);
  const size_t flown = craft_path(log).size();
  testsupport::pump_for(100);
  EXPECT_EQ(craft_path(log).size(), flown);
  EXPECT_LT(flown, 1000u);
  EXPECT_TRUE(lb->tote_item("Preview Mission")->get_sensitive());
}
