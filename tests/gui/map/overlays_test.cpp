// SPDX-License-Identifier: GPL-3.0-or-later
// KML overlays on a real map view: what each placemark becomes, where the layers lie among
// the view's layers, and the remove dialog clicked like a user would.
#include <champlain-gtk/champlain-gtk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "core/neighbours/neighbours.hpp"
#include "core/overlays/overlay_list.hpp"
#include "gui/dialogs/kml_dialogs.hpp"
#include "gui/map/kml_overlay.hpp"
#include "gui/map/map_embed.hpp"
#include "main_loop.hpp"
#include "neighbour_log.hpp"
#include "recording_window.hpp"
#include "x_pointer.hpp"

namespace {

// Drives KML overlays two ways on one shared map view: directly through MapKmlOverlay, to inspect
// the champlain layers a file yields and their stacking order, and through OverlayList with
// KmlDialogs, to check which files stay loaded. The map, its window and one earlier marker layer
// last for all the tests, while the list, the neighbours and the log are new for each. Dialog
// results arrive through the main loop, so each step that depends on one pumps events until it
// shows.
std::string fixture(const std::string& name) { return std::string(KML_FIXTURES) + "/" + name; }

// A null colour counts as no match, so an unset colour fails the expectation instead of crashing
// the test.
bool same(const ClutterColor* c, guint8 r, guint8 g, guint8 b, guint8 a) {
  return c && c->red == r && c->green == g && c->blue == b && c->alpha == a;
}

// The position of a layer among the view's layers (0 at the bottom).
int depth(ClutterActor* layer) {
  ClutterActor* parent = clutter_actor_get_parent(layer);
  // A layer that has been taken off the view has no parent and gives -1, which no real position
  // can be.
  if (!parent) return -1;
  int i = 0;
  for (ClutterActor* c = clutter_actor_get_first_child(parent); c;
       c = clutter_actor_get_next_sibling(c), ++i)
    if (c == layer) return i;
  return -1;
}

// Member order matters: main_window takes the log and list takes the neighbours by reference, so
// each is declared after what it uses and is destroyed before it.
struct Overlays : ::testing::Test {
  // One window and map for all the tests: a map destroyed with its window leaves
  // champlain's pending redraws to run on its destroyed layers.
  static void SetUpTestSuite() {
    // The suite set-up can run again in one process, as with a repeated test run; the first map is
    // then kept.
    if (shared_map) return;
    shared_map = new MapEmbed();
    // Tiles from nowhere: the default source would go to the internet.
    champlain_view_set_map_source(shared_map->view(),
                                  CHAMPLAIN_MAP_SOURCE(champlain_null_tile_source_new_full(
                                      CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    champlain_view_set_animate_zoom(shared_map->view(), FALSE);
    shared_other = champlain_marker_layer_new();
    champlain_view_add_layer(shared_map->view(), CHAMPLAIN_LAYER(shared_other));
    shared_window = new Gtk::Window();
    shared_window->set_default_size(640, 480);
    shared_window->add(shared_map->widget());
    shared_window->show_all();
  }
  // The neighbours are new for each test, so the shared map and this test's recording window are
  // connected again each time.
  void SetUp() override {
    neighbours.set_map_view(&map);
    neighbours.set_main_window(&main_window);
    champlain_view_center_on(map.view(), 50.55, -1.45);
    champlain_view_set_zoom_level(map.view(), 12);
  }
  // The map outlives the test, so the list's overlays come off it here, and pending events run
  // before the fixture's members go.
  void TearDown() override {
    list.remove_all();
    testsupport::drain();
  }

  static MapEmbed* shared_map;
  static Gtk::Window* shared_window;
  static ChamplainMarkerLayer* shared_other;
  // Bound when the fixture object is constructed, which googletest does after SetUpTestSuite, so
  // shared_map already points to a map.
  MapEmbed& map = *shared_map;
  Gtk::Window& window = *shared_window;
  ChamplainMarkerLayer* other = shared_other;  // a layer that was there before the overlays
  NeighbourLog log;
  RecordingMainWindow main_window{log};
  Neighbours neighbours;
  OverlayList list{neighbours};
};

MapEmbed* Overlays::shared_map = nullptr;
Gtk::Window* Overlays::shared_window = nullptr;
ChamplainMarkerLayer* Overlays::shared_other = nullptr;

TEST_F(Overlays, PlacemarksBecomeLayersBelowTheOthers) {
  MapKmlOverlay overlay(map.view());
  ASSERT_TRUE(overlay.load_overlay(fixture("styles.kml")));
  EXPECT_EQ(overlay.get_filename(), fixture("styles.kml"));
  EXPECT_EQ(overlay.get_name(), "Flying field");

  // Boundary, Runway, Unstyled and Inline are paths; Pits is a label.
  const auto& paths = overlay.path_layers();
  // An assertion, not an expectation, because the lines below index into the vector.
  ASSERT_EQ(paths.size(), 4u);
  EXPECT_TRUE(champlain_path_layer_get_closed(paths[0]));
  EXPECT_TRUE(same(champlain_path_layer_get_stroke_color(paths[0]), 255, 0, 0, 255));
  EXPECT_TRUE(champlain_path_layer_get_fill(paths[0]));
  EXPECT_TRUE(same(champlain_path_layer_get_fill_color(paths[0]), 0, 255, 0, 127));
  EXPECT_EQ(g_list_length(champlain_path_layer_get_nodes(paths[0])), 4u);
  EXPECT_FALSE(champlain_path_layer_get_closed(paths[1]));
  EXPECT_TRUE(same(champlain_path_layer_get_stroke_color(paths[1]), 0, 0, 255, 255));
  // Without a style: the default stroke and no fill.
  EXPECT_TRUE(same(champlain_path_layer_get_stroke_color(paths[2]), 0xfa, 0xf9, 0x76, 0xff));
  EXPECT_FALSE(champlain_path_layer_get_fill(paths[2]));

  GList* labels = champlain_marker_layer_get_markers(overlay.marker_layer());
  ASSERT_EQ(g_list_length(labels), 1u);
  auto* pits = CHAMPLAIN_LABEL(labels->data);
  // This frees the list cells alone; the label still belongs to its layer, so pits stays valid for
  // the checks below.
  g_list_free(labels);
  EXPECT_STREQ(champlain_label_get_text(pits), "Pits");
  EXPECT_STREQ(champlain_label_get_font_name(pits), "Sans 10");
  EXPECT_EQ(champlain_label_get_alignment(pits), PANGO_ALIGN_RIGHT);
  EXPECT_TRUE(same(champlain_label_get_color(pits), 0x56, 0x34, 0x12, 0xff));
  EXPECT_TRUE(same(champlain_label_get_text_color(pits), 0, 0, 0, 255));
  EXPECT_FALSE(champlain_marker_get_draggable(CHAMPLAIN_MARKER(pits)));
  EXPECT_FALSE(champlain_marker_get_selectable(CHAMPLAIN_MARKER(pits)));
  EXPECT_DOUBLE_EQ(champlain_location_get_latitude(CHAMPLAIN_LOCATION(pits)), 50.57);

  // Every overlay layer below the layer that was there; each new one below the last.
  const int others = depth(CLUTTER_ACTOR(other));
  // Rules out -1, so the comparisons below are made against a real position.
  ASSERT_GE(others, 0);
  EXPECT_LT(depth(CLUTTER_ACTOR(overlay.marker_layer())), others);
  // Four paths give three comparisons, 1 with 0, 2 with 1 and 3 with 2, so paths[0] is the topmost
  // and paths.back() the lowest.
  for (size_t i = 1; i < paths.size(); ++i)
    EXPECT_LT(depth(CLUTTER_ACTOR(paths[i])), depth(CLUTTER_ACTOR(paths[i - 1])));

  // A second overlay lies below the first.
  MapKmlOverlay second(map.view());
  ASSERT_TRUE(second.load_overlay(fixture("prefixed.kml")));
  ASSERT_EQ(second.path_layers().size(), 1u);
  EXPECT_LT(depth(CLUTTER_ACTOR(second.path_layers()[0])), depth(CLUTTER_ACTOR(paths.back())));

  // Loading again shows only the new file; removing takes the paths off the view.
  ASSERT_TRUE(overlay.load_overlay(fixture("prefixed.kml")));
  // The first file gave four paths and one label; after the reload there is one path and no label,
  // so nothing of the old file is left.
  EXPECT_EQ(overlay.path_layers().size(), 1u);
  labels = champlain_marker_layer_get_markers(overlay.marker_layer());
  EXPECT_EQ(g_list_length(labels), 0u);
  g_list_free(labels);
  ClutterActor* path = CLUTTER_ACTOR(overlay.path_layers()[0]);
  // The extra reference keeps the actor alive once the overlay lets go of it, so its parent can
  // still be asked for.
  g_object_ref(path);
  overlay.remove_overlay();
  EXPECT_EQ(clutter_actor_get_parent(path), nullptr);
  g_object_unref(path);
  // A file that does not load leaves nothing shown.
  EXPECT_FALSE(second.load_overlay("/nonexistent.kml"));
  EXPECT_TRUE(second.path_layers().empty());
}

// The screen point of the middle of a widget.
void middle_of(Gtk::Widget& w, int& rx, int& ry) {
  // The widget's middle is first translated to its toplevel's coordinates, then shifted by the
  // origin of that window on the screen. A middle at (40, 15) in a window whose origin is (100,
  // 50) gives (140, 65).
  int ox = 0, oy = 0, tx = 0, ty = 0;
  auto* top = w.get_toplevel();
  w.translate_coordinates(*top, w.get_allocated_width() / 2, w.get_allocated_height() / 2, tx, ty);
  top->get_window()->get_origin(ox, oy);
  rx = ox + tx;
  ry = oy + ty;
}

// Waits for a real allocation first, since an unallocated widget has no useful middle. Events are
// drained after the move, the press and the release, so the widget handles them one at a time. A
// failed wait returns from this function only; the calling test goes on.
void click(Gtk::Widget& w) {
  ASSERT_TRUE(
      testsupport::pump_until([&] { return w.get_mapped() && w.get_allocated_width() > 1; }));
  int rx = 0, ry = 0;
  middle_of(w, rx, ry);
  GdkDisplay* display = gdk_display_get_default();
  xpointer::move_to(display, rx, ry);
  testsupport::drain();
  xpointer::button(display, 1, true);
  testsupport::drain();
  xpointer::button(display, 1, false);
  testsupport::drain();
}

// Walks the tree depth first, a parent before its children, so results follow the order of the
// containers' children. The cast also accepts derived classes: asking for Gtk::Button returns
// check buttons too.
template <class W>
std::vector<W*> find_all(Gtk::Widget& top) {
  std::vector<W*> found;
  if (auto* w = dynamic_cast<W*>(&top)) found.push_back(w);
  if (auto* c = dynamic_cast<Gtk::Container*>(&top))
    for (auto* child : c->get_children()) {
      auto more = find_all<W>(*child);
      found.insert(found.end(), more.begin(), more.end());
    }
  return found;
}

TEST_F(Overlays, TheRemoveDialogTakesTheTickedOverlayOff) {
  KmlDialogs dialogs(window, list, true, std::nullopt);
  ASSERT_TRUE(list.try_load(fixture("styles.kml")));
  ASSERT_TRUE(list.try_load(fixture("prefixed.kml")));
  ASSERT_TRUE(list.try_load(fixture("styles.kml")));  // once only
  // Three loads leave two files, as the repeated one reports success without being added again.
  ASSERT_EQ(list.files().size(), 2u);
  // Drops what the loads logged, so the menu state checked below can only come from the dialog.
  log.clear();

  dialogs.remove_dialog();
  Gtk::Dialog* dialog = dialogs.remover();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->get_title(), "Remove KML");
  auto ticks = find_all<Gtk::CheckButton>(*dialog);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0]->get_label(), fixture("styles.kml"));
  EXPECT_EQ(ticks[1]->get_label(), fixture("prefixed.kml"));
  click(*ticks[0]);
  // The tick has to be set before OK is pressed, because the dialog's answer depends on it.
  ASSERT_TRUE(testsupport::pump_until([&] { return ticks[0]->get_active(); }));
  Gtk::Button* ok = nullptr;
  // The check buttons are found here as well, so the button is picked by its label.
  for (auto* b : find_all<Gtk::Button>(*dialog))
    if (b->get_label() == "OK") ok = b;
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(testsupport::pump_until([&] { return dialogs.remover() == nullptr; }));
  EXPECT_EQ(list.files(), std::vector<std::string>{fixture("prefixed.kml")});
  // Still true, because one overlay is left to remove.
  EXPECT_TRUE(log.contains("MainWindow.set_menu_state(kml-remove, true)")) << log.text();

  // Cancelled, nothing goes; the action still follows the list.
  dialogs.remove_dialog();
  ASSERT_TRUE(dialogs.remover());
  // The earlier pointers belonged to the closed dialog, so the ticks are looked up again in the
  // new one.
  ticks = find_all<Gtk::CheckButton>(*dialogs.remover());
  ASSERT_EQ(ticks.size(), 1u);
  // Sends the response directly, without the pointer; the dialog still goes away through the main
  // loop.
  dialogs.remover()->response(Gtk::RESPONSE_CANCEL);
  ASSERT_TRUE(testsupport::pump_until([&] { return dialogs.remover() == nullptr; }));
  EXPECT_EQ(list.files().size(), 1u);
}

TEST_F(Overlays, TheLoadFilterOffersKmzOnlyWithUnzip) {
  EXPECT_EQ(KmlDialogs::filter_name(true), "KML & KMZ files");
  EXPECT_EQ(KmlDialogs::filter_name(false), "KML files");
  // With false as the third argument the first filter is the plain KML one, matching
  // filter_name(false).
  KmlDialogs dialogs(window, list, false, std::string(KML_FIXTURES));
  dialogs.load_dialog();
  auto* chooser = dialogs.load_chooser();
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->get_title(), "Select Overlay(s)");
  EXPECT_TRUE(chooser->get_select_multiple());
  const auto filters = chooser->list_filters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0]->get_name(), "KML files");
  EXPECT_EQ(filters[1]->get_name(), "All files");
  chooser->response(Gtk::RESPONSE_CANCEL);
  ASSERT_TRUE(testsupport::pump_until([&] { return dialogs.load_chooser() == nullptr; }));
  EXPECT_TRUE(list.empty());
}

}  // namespace
