// SPDX-License-Identifier: GPL-3.0-or-later
// The mission list's context menu in the assembled window: rows picked and the menu popped
// with the pointer, its items chosen with clicks, the dialogs they open filled with keys,
// and the list read back. Also the window's keys for the mission home and the preview
// flight, F3 in the floating list, and the snapshot a saved mission gets.
#include <X11/keysym.h>

#include <glib/gstdio.h>

#include <algorithm>
#include <cmath>

#include "core/editor/mission_pix.hpp"
#include "core/http/bing_elevations.hpp"
#include "gui/map/fake_home.hpp"
#include "gui/map/tovo_markers.hpp"
#include "gui/mission_editor/editor_tools.hpp"
#include "gui/mission_editor/list_box.hpp"
#include "gui/mission_editor/mdialog.hpp"
#include "gui/mission_editor/mission_pix.hpp"
#include "gui/widgets/tovo_dock_helper.hpp"
#include "gui/window/window_dock.hpp"
#include "http_test_server.hpp"
#include "window_fixture.hpp"
#include "x_keyboard.hpp"
#include "x_pointer.hpp"

namespace {

using testsupport::pump_until;
using window_test::Window;

constexpr uint32_t kElevMode = static_cast<uint32_t>(FakeHomeUSERS::ElevMode);

// Five rows: two waypoints (one at 0 m), a point of interest, a waypoint flown by home and
// a last waypoint.
constexpr const char* kMission =
    "<mission><missionitem no=\"1\" action=\"WAYPOINT\" lat=\"50.91\" lon=\"-1.53\" "
    "alt=\"0\"/><missionitem no=\"2\" action=\"WAYPOINT\" lat=\"50.912\" lon=\"-1.531\" "
    "alt=\"50\" parameter1=\"3\"/><missionitem no=\"3\" action=\"SET_POI\" lat=\"50.911\" "
    "lon=\"-1.528\" alt=\"0\"/><missionitem no=\"4\" action=\"WAYPOINT\" lat=\"50.913\" "
    "lon=\"-1.529\" alt=\"40\" flag=\"72\"/><missionitem no=\"5\" action=\"WAYPOINT\" "
    "lat=\"50.914\" lon=\"-1.53\" alt=\"30\"/></mission>";

// The list has the dock to itself, as at the first start: with every panel open it gets two
// rows, and the window outgrows the screen while the panels size their fonts.
struct EditorMenu : Window {
  window_test::NoShippedLayout only_the_list;
  gui::ListBox* lb = nullptr;
  gui::FakeHome* home = nullptr;
  GdkDisplay* display = nullptr;

  void SetUp() override {
    Window::SetUp();
    if (HasFatalFailure()) return;
    auto& n = assembly->core().neighbours();
    lb = dynamic_cast<gui::ListBox*>(&n.list_box());
    home = dynamic_cast<gui::FakeHome*>(&n.fake_home());
    ASSERT_TRUE(lb && home && lb->tools());
    display = assembly->window()->get_display()->gobj();
    ASSERT_EQ(assembly->core().mission_set().set_mission_text(kMission), 5u);
    ASSERT_TRUE(pump_until([&] { return lb->rows().size() == 5u; }));
    ASSERT_TRUE(pump_until([&] { return lb->view().get_mapped(); }));
    ASSERT_TRUE(pump_until([&] {
      Gdk::Rectangle r;
      lb->view().get_cell_area(Gtk::TreePath("3"), *lb->view_column(0), r);
      return r.get_height() > 0;
    }));
    // Without a window manager the keys go where the pointer is.
    xpointer::focus(assembly->window()->get_window()->gobj());
    ASSERT_TRUE(pump_until([&] { return assembly->window()->has_toplevel_focus(); }));
  }

  void click_at(int x, int y, unsigned button = 1) {
    xpointer::move_to(display, x, y);
    testsupport::drain();
    xpointer::button(display, button, true);
    testsupport::drain();
    xpointer::button(display, button, false);
    testsupport::drain();
  }

  // The middle of a row's ID cell, on the screen. The row is scrolled wholly into view (not
  // half under the column titles) and the point is taken once it stays put: the list may still
  // move while the window settles.
  std::pair<int, int> row_point(int row) {
    Gtk::TreeView& v = lb->view();
    const Gtk::TreePath path(std::to_string(row));
    v.scroll_to_cell(path, *lb->view_column(0));
    std::pair<int, int> at{-1, -1}, was{-2, -2};
    pump_until([&] {
      Gdk::Rectangle r, shown;
      v.get_cell_area(path, *lb->view_column(0), r);
      v.get_visible_rect(shown);
      int top = 0, wx = 0, wy = 0;
      v.convert_bin_window_to_tree_coords(0, r.get_y(), wx, top);
      v.convert_bin_window_to_widget_coords(r.get_x() + r.get_width() / 2,
                                            r.get_y() + r.get_height() / 2, wx, wy);
      int tx = 0, ty = 0, ox = 0, oy = 0;
      Gtk::Widget* toplevel = v.get_toplevel();
      v.translate_coordinates(*toplevel, wx, wy, tx, ty);
      toplevel->get_window()->get_origin(ox, oy);
      was = at;
      at = {ox + tx, oy + ty};
      const bool whole = r.get_height() > 0 && top >= shown.get_y() &&
                         top + r.get_height() <= shown.get_y() + shown.get_height();
      if (!whole) v.scroll_to_cell(path, *lb->view_column(0));
      testsupport::pump_for(20);
      return whole && at == was;
    });
    return at;
  }

  // Clicks the rows' ID cells, the later ones with Control held.
  void pick_rows(std::initializer_list<int> rows) {
    bool first = true;
    for (int row : rows) {
      auto [x, y] = row_point(row);
      if (!first) xkeyboard::key(display, GDK_KEY_Control_L, true);
      click_at(x, y);
      if (!first) xkeyboard::key(display, GDK_KEY_Control_L, false);
      testsupport::drain();
      first = false;
    }
    ASSERT_TRUE(pump_until([&] { return lb->selected_indices().size() == rows.size(); }))
        << lb->selected_indices().size();
  }

  // Pops the context menu over the first row with the third button.
  void pop_menu() {
    auto [x, y] = row_point(0);
    click_at(x, y, 3);
    ASSERT_TRUE(pump_until([&] { return lb->tote_menu().get_mapped(); }));
  }

  // Pops the menu and clicks one of its items.
  void choose(const std::string& label) {
    pop_menu();
    if (HasFatalFailure()) return;
    Gtk::MenuItem* item = lb->tote_item(label);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->get_sensitive()) << label;
    ASSERT_TRUE(pump_until([&] { return item->get_mapped() && item->get_allocated_height() > 1; }));
    int ox = 0, oy = 0;
    item->get_window()->get_origin(ox, oy);
    const auto a = item->get_allocation();
    click_at(ox + a.get_x() + a.get_width() / 2, oy + a.get_y() + a.get_height() / 2);
    ASSERT_TRUE(pump_until([&] { return !lb->tote_menu().get_mapped(); }));
  }

  template <typename W>
  W& widget(const char* id) {
    W* w = nullptr;
    builder->get_widget(id, w);
    EXPECT_TRUE(w) << id;
    return *w;
  }

  // Replaces an entry's text by typing into its window.
  void type_into(Gtk::Window& d, Gtk::Entry& e, const std::string& text) {
    ASSERT_TRUE(pump_until([&] { return d.get_mapped(); }));
    xpointer::focus(d.get_window()->gobj());
    ASSERT_TRUE(pump_until([&] { return d.has_toplevel_focus(); }));
    e.grab_focus();
    if (e.get_text() == text) e.set_text("");
    e.select_region(0, -1);
    testsupport::drain();
    for (char c : text)
      xpointer::key(display, c == '.'   ? XK_period
                             : c == '-' ? XK_minus
                                        : static_cast<unsigned long>(c));
    ASSERT_TRUE(pump_until([&] { return e.get_text() == text; })) << e.get_text();
  }

  void click(Gtk::Widget& w) {
    ASSERT_TRUE(pump_until([&] { return w.get_mapped() && w.get_allocated_width() > 1; }));
    int ox = 0, oy = 0, tx = 0, ty = 0;
    Gtk::Widget* top = w.get_toplevel();
    w.translate_coordinates(*top, w.get_allocated_width() / 2, w.get_allocated_height() / 2, tx,
                            ty);
    top->get_window()->get_origin(ox, oy);
    click_at(ox + tx, oy + ty);
  }

  void ok(gui::EditorDialog& d) {
    click(*d.dialog()->get_widget_for_response(gui::EditorDialog::OK));
    ASSERT_TRUE(pump_until([&] { return !d.dialog()->get_visible(); }));
    testsupport::drain();
  }
};

// The altitude, speed and shift items act on the picked rows only, as their dialogs say.
TEST_F(EditorMenu, BulkItemsChangeThePickedRows) {
  auto& tools = *lb->tools();
  // The window's start leaves the editor's dialogs out; each item makes its own.
  for (const char* id : {"altdialog", "speeddialog", "delta-dialog", "shape-dialog", "shp_adj1",
                         "wprep-dialog", "cvtmode_dialog", "pe-dialog"})
    EXPECT_FALSE(builder->get_object(id)) << id;
  // Nothing picked: only "Insert" and the whole-mission items.
  lb->unset_selection();
  pop_menu();
  EXPECT_FALSE(lb->tote_item("Set altitudes (Selection)")->get_sensitive());
  EXPECT_FALSE(lb->tote_item("Add shape")->get_sensitive());
  EXPECT_TRUE(lb->tote_item("Replicate Waypoints")->get_sensitive());
  EXPECT_EQ(lb->tote_item("Terrain Analysis")->get_sensitive(),
            assembly->core().get_x_plot_elevations_rb());
  lb->tote_menu().popdown();
  testsupport::drain();

  pick_rows({0, 1});
  choose("Set zero value altitudes (Selection)");
  type_into(*tools.alt().dialog(), widget<Gtk::Entry>("defaltset"), "80");
  ok(tools.alt());
  EXPECT_EQ(lb->row_at(0).alt, 80);
  EXPECT_EQ(lb->row_at(1).alt, 50);
  EXPECT_EQ(lb->row_at(3).alt, 40);

  choose("Set leg speeds (Selection)");
  type_into(*tools.speed().dialog(), widget<Gtk::Entry>("defspeedset"), "7.5");
  ok(tools.speed());
  EXPECT_DOUBLE_EQ(lb->row_at(0).int1, 7.5);
  EXPECT_DOUBLE_EQ(lb->row_at(1).int1, 7.5);
  EXPECT_DOUBLE_EQ(lb->row_at(3).int1, 0);

  choose("Delta Location Update (Selection)");
  type_into(*tools.delta().dialog(), widget<Gtk::Entry>("dlt_entry1"), "100");
  type_into(*tools.delta().dialog(), widget<Gtk::Entry>("dlt_entry2"), "0");
  type_into(*tools.delta().dialog(), widget<Gtk::Entry>("dlt_entry3"), "10");
  ok(tools.delta());
  // The list is renumbered (rebuilt) after a shift.
  ASSERT_TRUE(pump_until([&] { return lb->row_at(0).alt == 90; }));
  EXPECT_NEAR(lb->row_at(0).lat, 50.91 + 0.0009, 0.0001);
  EXPECT_NEAR(lb->row_at(1).lat, 50.912 + 0.0009, 0.0001);
  EXPECT_DOUBLE_EQ(lb->row_at(2).lat, 50.911);
  EXPECT_EQ(lb->row_at(1).alt, 60);
  EXPECT_EQ(lb->row_at(3).alt, 40);
}

// "Add shape" around the picked point of interest appends its points; "Replicate Waypoints"
// opens on the whole mission and copies the run.
TEST_F(EditorMenu, ShapeAndReplicateAddRows) {
  auto& tools = *lb->tools();
  pick_rows({1});
  pop_menu();
  EXPECT_FALSE(lb->tote_item("Add shape")->get_sensitive());
  lb->tote_menu().popdown();
  testsupport::drain();

  pick_rows({2});
  choose("Add shape");
  type_into(*tools.shape().dialog(), widget<Gtk::SpinButton>("shp_spinbutton1"), "4");
  type_into(*tools.shape().dialog(), widget<Gtk::SpinButton>("shp_spinbutton2"), "100");
  ok(tools.shape());
  // A closed shape: its first point again at the end.
  ASSERT_EQ(lb->rows().size(), 10u);
  EXPECT_DOUBLE_EQ(lb->row_at(5).lat, lb->row_at(9).lat);
  for (size_t i = 5; i < 10; ++i) {
    const auto r = lb->row_at(i);
    EXPECT_EQ(r.action, MSPAction::WAYPOINT);
    // About 100 m from the point of interest.
    const double dlat = (r.lat - 50.911) * 111200.0;
    const double dlon = (r.lon + 1.528) * 111200.0 * std::cos(50.911 * M_PI / 180.0);
    EXPECT_NEAR(std::hypot(dlat, dlon), 100.0, 2.0) << i;
  }

  lb->unset_selection();
  choose("Replicate Waypoints");
  EXPECT_EQ(widget<Gtk::Entry>("rep_start").get_text(), "1");
  EXPECT_EQ(widget<Gtk::Entry>("rep_end").get_text(), "10");
  type_into(*tools.rep().dialog(), widget<Gtk::Entry>("rep_start"), "1");
  type_into(*tools.rep().dialog(), widget<Gtk::Entry>("rep_end"), "2");
  type_into(*tools.rep().dialog(), widget<Gtk::Entry>("rep_num"), "2");
  ok(tools.rep());
  // Two more copies of points 1 and 2 after them.
  ASSERT_TRUE(pump_until([&] { return lb->rows().size() == 14u; })) << lb->rows().size();
  EXPECT_DOUBLE_EQ(lb->row_at(2).lat, lb->row_at(0).lat);
  EXPECT_DOUBLE_EQ(lb->row_at(5).lat, lb->row_at(1).lat);
  EXPECT_EQ(lb->row_at(6).action, MSPAction::SET_POI);
}

// "Convert Altitudes" with a typed ground elevation: the hidden mission home is shown for
// the dialog and hidden again; every point becomes absolute and the selection is cleared.
TEST_F(EditorMenu, ConvertAltitudesWithATypedElevation) {
  auto& tools = *lb->tools();
  // The imported mission has no home: the mission home is hidden.
  ASSERT_FALSE(home->is_visible());
  pick_rows({1});
  choose("Convert Altitudes (selection, inet)");
  auto& dialog = *tools.alt_mode().window();
  ASSERT_TRUE(pump_until([&] { return dialog.get_mapped(); }));
  EXPECT_TRUE(home->is_visible());
  EXPECT_EQ(home->get_usedby() & kElevMode, kElevMode);
  // Every point is relative: the dialog offers absolute.
  EXPECT_TRUE(widget<Gtk::RadioButton>("alt_mode_amsl").get_active());
  EXPECT_TRUE(widget<Gtk::RadioButton>("ground_ref0").get_active());
  type_into(dialog, widget<Gtk::Entry>("altmodemanual"), "120");
  click(widget<Gtk::Button>("alt_mode_apply"));
  ASSERT_TRUE(pump_until([&] { return lb->row_at(0).alt == 120; }));
  EXPECT_EQ(lb->row_at(1).alt, 170);
  EXPECT_EQ(lb->row_at(3).alt, 160);
  EXPECT_EQ(lb->row_at(1).int3 & 1, 1);
  // The point of interest is no modifier row: it converts too.
  EXPECT_EQ(lb->row_at(2).alt, 120);
  EXPECT_FALSE(home->is_visible());
  EXPECT_EQ(home->get_usedby() & kElevMode, 0u);
  EXPECT_TRUE(lb->selected_indices().empty());

  // Cancelled, nothing changes and the home goes again.
  pick_rows({0});
  choose("Convert Altitudes (selection, inet)");
  ASSERT_TRUE(pump_until([&] { return dialog.get_mapped(); }));
  EXPECT_TRUE(widget<Gtk::RadioButton>("alt_mode_rel").get_active());
  click(widget<Gtk::Button>("alt_mode_cancel"));
  ASSERT_TRUE(pump_until([&] { return !dialog.get_visible(); }));
  EXPECT_FALSE(home->is_visible());
  EXPECT_EQ(lb->row_at(1).alt, 170);
}

// The mission home's ground from the elevation service converts the altitudes; the LAND
// offset asks for the home and the picked LAND point, and a reply short of a value changes
// nothing.
TEST_F(EditorMenu, ConvertAndLandOffsetAskTheElevationService) {
  // The home alone (asked by the conversion and by the editor's elevation cache whenever the
  // home shows) gets 120, the home and the LAND point get `land`; the cache's requests for
  // the mission's points get nothing.
  const bing_elevations::Point land_point{50.913, -1.529};
  std::string land = "[120,300]";
  std::vector<std::string> asked;
  httptest::Server server([&](const httptest::Request& r) {
    const geo::Position h{home->get_xlat(), home->get_xlon()};
    std::string e = "[]";
    if (r.body == "points=" + bing_elevations::encode_points({{h.lat, h.lon}}, -1)) {
      e = "[120]";
      asked.push_back("home");
    } else if (r.body ==
               "points=" + bing_elevations::encode_points({{h.lat, h.lon}, land_point}, -1)) {
      e = land;
      asked.push_back("home+land");
    }
    return httptest::Reply{200, R"({"resourceSets":[{"resources":[{"elevations":)" + e + "}]}]}"};
  });
  g_setenv("TOVO_MAPS_KEY", "dGVzdC1rZXk=", TRUE);
  g_setenv("TOVO_MAPS_REST_URL", server.base().c_str(), TRUE);
  ASSERT_EQ(assembly->core().mission_set().set_mission_text(
                "<mission><missionitem no=\"1\" action=\"WAYPOINT\" lat=\"50.91\" "
                "lon=\"-1.53\" alt=\"50\"/><missionitem no=\"2\" action=\"WAYPOINT\" "
                "lat=\"50.912\" lon=\"-1.531\" alt=\"60\"/><missionitem no=\"3\" "
                "action=\"LAND\" lat=\"50.913\" lon=\"-1.529\" alt=\"0\"/></mission>"),
            3u);
  ASSERT_TRUE(pump_until([&] { return lb->rows().size() == 3u; }));
  ASSERT_TRUE(pump_until([&] {
    Gdk::Rectangle r;
    lb->view().get_cell_area(Gtk::TreePath("2"), *lb->view_column(0), r);
    return r.get_height() > 0;
  }));
  auto& tools = *lb->tools();
  // Made when the menu first opens it.
  EXPECT_FALSE(tools.alt_mode().window());
  auto apply_from_home = [&] {
    ASSERT_TRUE(tools.alt_mode().window());
    auto& dialog = *tools.alt_mode().window();
    ASSERT_TRUE(pump_until([&] { return dialog.get_mapped(); }));
    click(widget<Gtk::RadioButton>("ground_ref1"));
    ASSERT_TRUE(pump_until([&] { return widget<Gtk::RadioButton>("ground_ref1").get_active(); }));
    click(widget<Gtk::Button>("alt_mode_apply"));
    ASSERT_TRUE(pump_until([&] { return !dialog.get_visible(); }));
  };

  pick_rows({1});
  choose("Convert Altitudes (selection, inet)");
  apply_from_home();
  ASSERT_TRUE(pump_until([&] { return lb->row_at(0).alt == 170; }));
  EXPECT_EQ(lb->row_at(1).alt, 180);
  EXPECT_EQ(lb->row_at(2).alt, 120);
  // A LAND point's offset of 0 stays 0.
  EXPECT_DOUBLE_EQ(lb->row_at(2).int2, 0);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "home+land"), 0);
  EXPECT_TRUE(lb->selected_indices().empty());
  EXPECT_EQ(tools.pending_elevations(), 0);

  // The LAND point's ground at 300 m: its altitude is absolute, so the offset is 300.
  pick_rows({2});
  choose("Update LAND offset (selected, inet)");
  EXPECT_FALSE(widget<Gtk::Box>("alt_cvt_amode_box").get_visible());
  apply_from_home();
  ASSERT_TRUE(pump_until([&] { return lb->row_at(2).int2 == 300; }));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "home+land"), 1);

  // One value for two points asked: nothing changes.
  land = "[250]";
  pick_rows({2});
  choose("Update LAND offset (selected, inet)");
  apply_from_home();
  ASSERT_TRUE(pump_until([&] { return tools.pending_elevations() == 0; }));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "home+land"), 2);
  EXPECT_DOUBLE_EQ(lb->row_at(2).int2, 300);
  EXPECT_EQ(lb->row_at(0).alt, 170);
  g_unsetenv("TOVO_MAPS_KEY");
  g_unsetenv("TOVO_MAPS_REST_URL");
}

// With the elevation tool and gnuplot found, both "Terrain Analysis" items are sensitive;
// the context menu's opens the parameters dialog with the mission home shown for it, and
// closing the dialog hides the home again.
TEST_F(EditorMenu, TerrainAnalysisOpensItsDialogFromTheMenu) {
  auto& core = assembly->core();
  constexpr uint32_t kTerrain = static_cast<uint32_t>(FakeHomeUSERS::Terrain);
  core.set_x_plot_elevations_rb(true);
  lb->calc_mission();
  EXPECT_TRUE(lb->tote_item("Terrain Analysis")->get_sensitive());
  choose("Terrain Analysis");
  auto& dialog = widget<Gtk::Window>("pe-dialog");
  ASSERT_TRUE(pump_until([&] { return dialog.get_mapped(); }));
  EXPECT_TRUE(home->is_visible());
  EXPECT_EQ(home->get_usedby() & kTerrain, kTerrain);
  EXPECT_FALSE(widget<Gtk::Entry>("pe-home-text").get_text().empty());
  click(widget<Gtk::Button>("pe-close"));
  ASSERT_TRUE(pump_until([&] { return !dialog.get_visible(); }));
  EXPECT_FALSE(home->is_visible());
  EXPECT_EQ(home->get_usedby() & kTerrain, 0u);
  // Fewer than two points: insensitive again.
  lb->clear_mission();
  EXPECT_FALSE(lb->tote_item("Terrain Analysis")->get_sensitive());
  EXPECT_FALSE(lb->tote_item("Replicate Waypoints")->get_sensitive());
}

// Ctrl+Shift+H shows and hides the mission home; Ctrl+X starts the preview flight and stops
// it. Dragging the home moves the fly-by-home point and its marker with it.
TEST_F(EditorMenu, KeysToggleTheHomeAndThePreviewAndFlyByHomeFollows) {
  auto& w = *assembly->window();
  int ox = 0, oy = 0;
  w.get_window()->get_origin(ox, oy);
  xpointer::move_to(display, ox + w.get_width() / 2, oy + w.get_height() / 2);
  testsupport::drain();
  ASSERT_FALSE(home->is_visible());
  ASSERT_TRUE(xkeyboard::chord(display, {GDK_KEY_Control_L, GDK_KEY_Shift_L}, GDK_KEY_h));
  ASSERT_TRUE(pump_until([&] { return home->is_visible(); }));
  // Shown at the map's centre.
  const auto c = assembly->core().neighbours().map_view().get_centre();
  EXPECT_NEAR(home->get_xlat(), c.lat, 1e-6);
  ASSERT_TRUE(xkeyboard::chord(display, {GDK_KEY_Control_L, GDK_KEY_Shift_L}, GDK_KEY_h));
  ASSERT_TRUE(pump_until([&] { return !home->is_visible(); }));

  using P = gui::PreviewFlight::Phase;
  ASSERT_TRUE(pump_until([&] { return lb->tote_item("Preview Mission")->get_sensitive(); }));
  ASSERT_TRUE(xkeyboard::chord(display, {GDK_KEY_Control_L}, GDK_KEY_x));
  ASSERT_TRUE(pump_until([&] { return lb->preview().phase() == P::FLYING; }));
  ASSERT_TRUE(xkeyboard::chord(display, {GDK_KEY_Control_L}, GDK_KEY_x));
  ASSERT_TRUE(pump_until([&] { return lb->preview().phase() != P::FLYING; }));

  // The fourth point flies by home: it and its marker follow the home's drag.
  home->set_fake_home(50.9, -1.52);
  home->signal_fake_move().emit(50.905, -1.525);
  EXPECT_DOUBLE_EQ(lb->row_at(3).lat, 50.905);
  EXPECT_DOUBLE_EQ(lb->row_at(3).lon, -1.525);
  EXPECT_DOUBLE_EQ(lb->row_at(1).lat, 50.912);
  auto* markers = dynamic_cast<gui::TOVOMarkers*>(&assembly->core().neighbours().tovo_markers());
  ASSERT_TRUE(markers);
  auto* m = markers->get_marker_for_idx(4);
  ASSERT_TRUE(m);
  EXPECT_DOUBLE_EQ(champlain_location_get_latitude(CHAMPLAIN_LOCATION(m)), 50.905);
}

// F3 in the floating mission list pops its menu; hiding the list clears its selection.
struct FloatingList : EditorMenu {
  void more_settings(Gio::Settings& s) override { s.set_boolean("tote-float-p", true); }
};

TEST_F(FloatingList, F3PopsTheMenuAndHidingClearsTheSelection) {
  TovoDockHelper* helper = assembly->dock().helper();
  ASSERT_TRUE(helper && helper->get_floating());
  helper->pop_out();
  Gtk::Window& fw = helper->float_window();
  ASSERT_TRUE(pump_until([&] { return fw.get_mapped() && lb->view().get_mapped(); }));
  ASSERT_TRUE(pump_until([&] {
    Gdk::Rectangle r;
    lb->view().get_cell_area(Gtk::TreePath("1"), *lb->view_column(0), r);
    return r.get_height() > 0;
  }));
  xpointer::focus(fw.get_window()->gobj());
  ASSERT_TRUE(pump_until([&] { return fw.has_toplevel_focus(); }));
  pick_rows({1});
  ASSERT_TRUE(xkeyboard::key(display, GDK_KEY_F3, true));
  ASSERT_TRUE(xkeyboard::key(display, GDK_KEY_F3, false));
  ASSERT_TRUE(pump_until([&] { return lb->tote_menu().get_mapped(); }));
  // The menu is set for the picked row.
  EXPECT_TRUE(lb->tote_item("Set altitudes (Selection)")->get_sensitive());
  lb->tote_menu().popdown();
  testsupport::drain();
  helper->hide();
  ASSERT_TRUE(pump_until([&] { return lb->selected_indices().empty(); }));
}

// A saved mission gets its snapshot in the cache; "mman" asks in the window.
TEST_F(EditorMenu, ASavedMissionGetsItsPictureAndMmanAsksInTheWindow) {
  auto& n = assembly->core().neighbours();
  EXPECT_TRUE(dynamic_cast<gui::MissionPix*>(&n.mission_pix()));
  EXPECT_TRUE(dynamic_cast<gui::MDialog*>(&n.mdialog()));
  testsupport::TempDir dir;
  const std::string file = dir.file("four.mission");
  // The snapshot is of the map as drawn: its tiles are there first.
  ChamplainView* view = assembly->map().view();
  ASSERT_TRUE(pump_until([&] {
    ChamplainState st = CHAMPLAIN_STATE_NONE;
    g_object_get(view, "state", &st, nullptr);
    return st == CHAMPLAIN_STATE_DONE;
  }));
  auto& set = assembly->core().mission_set();
  set.get_mission_data();
  ASSERT_TRUE(set.save_mission_file(file, 0));
  const std::string cached = mission_pix::cached_mission_image(file);
  ASSERT_FALSE(cached.empty());
  ASSERT_TRUE(g_file_test(cached.c_str(), G_FILE_TEST_IS_REGULAR));
  auto pix = Gdk::Pixbuf::create_from_file(cached);
  EXPECT_EQ(pix->get_width() > pix->get_height() ? pix->get_width() : pix->get_height(), 256);
  g_remove(cached.c_str());

  // "mman" lists the set's missions in the window's dialog; "Remove" with nothing checked
  // removes nothing.
  auto action = assembly->window()->lookup_action("mman");
  ASSERT_TRUE(action);
  action->activate();
  gui::MDialogWindow* asked = nullptr;
  ASSERT_TRUE(pump_until([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<gui::MDialogWindow*>(w); d && d->get_mapped()) asked = d;
    return asked != nullptr;
  }));
  EXPECT_EQ(asked->get_transient_for(), assembly->window());
  ASSERT_EQ(asked->buttons().size(), 1u);
  click(*asked->get_widget_for_response(gui::MDialogWindow::REMOVE));
  ASSERT_TRUE(pump_until([&] {
    for (Gtk::Window* w : Gtk::Window::list_toplevels())
      if (dynamic_cast<gui::MDialogWindow*>(w)) return false;
    return true;
  }));
  EXPECT_EQ(set.missions().size(), 1u);
  EXPECT_EQ(lb->rows().size(), 5u);
}

}  // namespace
