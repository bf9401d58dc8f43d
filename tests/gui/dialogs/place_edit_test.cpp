// SPDX-License-Identifier: GPL-3.0-or-later
// "Edit Stored Places" on a champlain view that fetches no tiles: the row menu and its
// three actions, the add button, and "OK" writing the places without blank names.
#include "gui/map/place_edit.hpp"

#include <champlain-gtk/champlain-gtk.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/tovo_settings.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

namespace {

// Each test gets a fresh editor on a shown map view with two stored places. The tests rely on
// these starting values: zoom 12, centre 48.85, 2.35, "Home" in row 0 with zoom 15 and "Field" in
// row 1 with zoom 0.
class PlaceEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tovo_conf = TovoSettings::create();
    embed = gtk_champlain_embed_new();
    view = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(embed));
    champlain_view_set_map_source(view, CHAMPLAIN_MAP_SOURCE(champlain_null_tile_source_new_full(
                                            CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    gtk_widget_set_size_request(embed, 400, 300);
    window.add(*Glib::wrap(embed));
    window.show_all();
    champlain_view_set_zoom_level(view, 12);
    champlain_view_center_on(view, 48.85, 2.35);
    ASSERT_TRUE(places.replace({{"Home", 51.5, -0.12, 15}, {"Field", 52.0, 0.5, 0}}));
    editor = std::make_unique<gui::PlaceEdit>(window, view, places);
    editor->show();
    // right_click needs the tree view's own GDK window, which does not exist until the view is
    // realized.
    ASSERT_TRUE(testsupport::pump_until([&] { return editor->view().get_mapped(); }));
  }
  void TearDown() override {
    // The editor goes first, while the window, view and places it was given still exist. Events
    // left in the queue are then handled before the settings are dropped.
    editor.reset();
    testsupport::drain();
    tovo_conf.reset();
  }
  // The right button on row i, selected as the hover selection would.
  bool right_click(int i) {
    editor->view().get_selection()->select(Gtk::TreePath(std::to_string(i)));
    GdkEvent* ev = gdk_event_new(GDK_BUTTON_PRESS);
    ev->button.button = 3;
    // gdk_event_free releases the event's window, so the event needs a reference of its own;
    // without it the tree view's window would lose one.
    ev->button.window = GDK_WINDOW(g_object_ref(editor->view().get_bin_window()->gobj()));
    // An event made by hand has no device, and GTK looks to the triggering event's device when it
    // opens a menu at the pointer.
    gdk_event_set_device(
        ev, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    const bool opened = editor->on_button3(&ev->button);
    gdk_event_free(ev);
    return opened;
  }
  // Finds the action by its label. An unknown label activates nothing, so a renamed item shows up
  // only in the checks that follow.
  void activate(const char* label) {
    for (auto* w : editor->menu().get_children()) {
      auto* item = dynamic_cast<Gtk::MenuItem*>(w);
      if (item && item->get_label() == label) item->activate();
    }
    editor->menu().popdown();
  }

  Gtk::Window window;
  GtkWidget* embed = nullptr;
  ChamplainView* view = nullptr;
  Places places;
  std::unique_ptr<gui::PlaceEdit> editor;
};

}  // namespace

TEST_F(PlaceEditTest, OpensWithThePlacesAndNothingSelected) {
  EXPECT_EQ(editor->window().get_title(), "Edit Stored Places");
  EXPECT_EQ(editor->rows(), places.points());
  EXPECT_EQ(editor->view().get_selection()->count_selected_rows(), 0);
  // The right button without a single selected row lets the press through.
  GdkEventButton none{};
  none.button = 3;
  EXPECT_FALSE(editor->on_button3(&none));
}

TEST_F(PlaceEditTest, RowMenuZoomsSetsAndDeletes) {
  ASSERT_TRUE(right_click(1));
  EXPECT_EQ(editor->menu_title().get_label(), "Field");
  // The first item is only a heading with the place's name, so it cannot be chosen.
  EXPECT_FALSE(editor->menu_title().get_sensitive());
  // Zoom 0 is no zoom: the map keeps its level.
  activate("Zoom to location");
  EXPECT_NEAR(champlain_view_get_center_latitude(view), 52.0, 1e-3);
  EXPECT_EQ(champlain_view_get_zoom_level(view), 12u);
  ASSERT_TRUE(right_click(0));
  activate("Zoom to location");
  EXPECT_EQ(champlain_view_get_zoom_level(view), 15u);

  // The map is moved away from every stored place, so the new values in row 1 can only have come
  // from the current view.
  champlain_view_center_on(view, 40.0, -3.7);
  champlain_view_set_zoom_level(view, 9);
  ASSERT_TRUE(right_click(1));
  activate("Set location from current view");
  auto rows = editor->rows();
  EXPECT_NEAR(rows[1].lat, 40.0, 1e-3);
  EXPECT_EQ(rows[1].zoom, 9);
  ASSERT_TRUE(right_click(0));
  activate("Delete location");
  // rows() was copied before the deletion, so it has to be read again.
  rows = editor->rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Field");
}

TEST_F(PlaceEditTest, OkWritesTheNamedPlacesAndSaysSo) {
  // A new row takes the map's centre and zoom and starts without a name, which is what makes OK
  // drop it later.
  editor->add_button().clicked();
  auto rows = editor->rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].name, "");
  EXPECT_NEAR(rows[2].lat, 48.85, 1e-3);
  EXPECT_EQ(rows[2].zoom, 12);
  int changed = 0;
  editor->signal_places_changed().connect([&] { ++changed; });
  editor->ok_button().clicked();
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(editor->window().get_visible());
  // The blank row is gone from the list and the file.
  ASSERT_EQ(places.points().size(), 2u);
  const std::string text = testsupport::read_file(Places::file_path());
  // The file separates its fields with tabs. Neither named place has the latitude 48.85, so
  // finding it after a tab would mean the blank row was saved.
  EXPECT_EQ(text.find("\t48.85"), std::string::npos) << text;

  // A file that cannot be written: logged, the list replaced all the same.
  editor->show();
  chmod(std::filesystem::path(Places::file_path()).parent_path().c_str(), 0500);
  std::filesystem::remove(Places::file_path());
  testsupport::LogTail log;
  ASSERT_TRUE(right_click(0));
  activate("Delete location");
  editor->ok_button().clicked();
  chmod(std::filesystem::path(Places::file_path()).parent_path().c_str(), 0700);
  EXPECT_EQ(places.points().size(), 1u);
  // The change is signalled after a failed save too, since the list in memory has changed.
  EXPECT_EQ(changed, 2);
  // Root is not held back by directory permissions, so the save can succeed and there may be
  // nothing in the log.
  if (geteuid() != 0) {
    EXPECT_NE(log.text().find("Places not saved"), std::string::npos) << log.text();
  }
}

TEST_F(PlaceEditTest, ItsWindowIsMadeWhenFirstShown) {
  gui::PlaceEdit late(window, view, places);
  // Hiding an editor that was never shown must neither fail nor build the window.
  late.hide();
  EXPECT_FALSE(late.made()) << "made at start, though most sessions never open it";
  EXPECT_TRUE(late.rows().empty());
  late.show();
  ASSERT_TRUE(late.made());
  EXPECT_EQ(late.window().get_title(), "Edit Stored Places");
  EXPECT_EQ(late.rows(), places.points());
  ASSERT_TRUE(testsupport::pump_until([&] { return late.view().get_mapped(); }));
}
