// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_fixture.hpp"

#include <clutter/clutter.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>

#include "base/tovo_settings.hpp"

Gtk::Window* MapFixture::window = nullptr;
GtkWidget* MapFixture::embed = nullptr;
ChamplainView* MapFixture::view = nullptr;

void MapFixture::SetUpTestSuite() {
  g_log_set_always_fatal(
      static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
}

void MapFixture::SetUp() {
  harness = std::make_unique<testsupport::CoreHarness>(testsupport::CoreHarness::closed());
  TovoUtils::set_app_name("tovo");
  tovo_conf = harness->settings;
  if (!window) {
    window = new Gtk::Window();
    window->set_default_size(900, 600);
    window->move(0, 0);
    embed = gtk_champlain_embed_new();
    view = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(embed));
    // Tiles from nowhere: the default source would go to the internet.
    champlain_view_set_map_source(view, CHAMPLAIN_MAP_SOURCE(champlain_null_tile_source_new_full(
                                            CHAMPLAIN_RENDERER(champlain_image_renderer_new()))));
    champlain_view_set_animate_zoom(view, FALSE);
    window->add(*Glib::wrap(embed));
    window->show_all();
  }
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return gtk_widget_get_mapped(embed) && gtk_widget_get_allocated_width(embed) > 100; }));
  // Centred once the view has its size: champlain keeps what it centred on before.
  champlain_view_set_zoom_level(view, 15);
  champlain_view_center_on(view, 54.12, -4.65);
  testsupport::drain();
  display = gtk_widget_get_display(embed);
  // The pointer comes into the map from outside, as a user's would after using another
  // window, so the map has seen it enter before a test presses anything.
  window->present();
  int rx = 0, ry = 0;
  screen_of(embed, 5, 5, rx, ry);
  xpointer::move_to(display, rx + 1000, ry + 700);
  testsupport::drain();
  xpointer::move_to(display, rx, ry);
  testsupport::pump_for(50);
}

void MapFixture::TearDown() {
  testsupport::drain();
  tovo_conf.reset();
  harness.reset();
}

void MapFixture::screen_of(GtkWidget* w, int x, int y, int& rx, int& ry) {
  GtkWidget* top = gtk_widget_get_toplevel(w);
  int tx = 0, ty = 0, ox = 0, oy = 0;
  gtk_widget_translate_coordinates(w, top, x, y, &tx, &ty);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  rx = ox + tx;
  ry = oy + ty;
}

bool MapFixture::actor_on_screen(ClutterActor* a, int& rx, int& ry) {
  // Laid out, on the map, and no longer moving: the map places its markers on relayouts
  // that may still be due after a marker was made or the map moved.
  float x = 0, y = 0, w = 0, h = 0, px = -1e9f, py = -1e9f;
  const float mw = static_cast<float>(gtk_widget_get_allocated_width(embed));
  const float mh = static_cast<float>(gtk_widget_get_allocated_height(embed));
  if (!testsupport::pump_until([&] {
        px = x;
        py = y;
        testsupport::pump_for(40);
        clutter_actor_get_transformed_position(a, &x, &y);
        clutter_actor_get_transformed_size(a, &w, &h);
        return clutter_actor_is_mapped(a) && w > 0 && x == px && y == py && x >= 0 && y >= 0 &&
               x + w <= mw && y + h <= mh;
      }))
    return false;
  screen_of(embed, static_cast<int>(x + w / 2), static_cast<int>(y + h / 2), rx, ry);
  return true;
}

void MapFixture::view_on_screen(int x, int y, int& rx, int& ry) { screen_of(embed, x, y, rx, ry); }

void MapFixture::click(int rx, int ry, unsigned button) {
  // A person's click: the pointer rests before the press, and the press lasts a moment.
  xpointer::move_to(display, rx, ry);
  testsupport::pump_for(30);
  xpointer::button(display, button, true);
  testsupport::pump_for(30);
  xpointer::button(display, button, false);
  testsupport::pump_for(30);
}

void MapFixture::click_widget(Gtk::Widget& w, unsigned button) {
  ASSERT_TRUE(
      testsupport::pump_until([&] { return w.get_mapped() && w.get_allocated_width() > 0; }));
  int rx = 0, ry = 0;
  screen_of(GTK_WIDGET(w.gobj()), w.get_allocated_width() / 2, w.get_allocated_height() / 2, rx,
            ry);
  click(rx, ry, button);
}

size_t MapFixture::nodes(ChamplainPathLayer* p) {
  GList* n = champlain_path_layer_get_nodes(p);
  const size_t c = g_list_length(n);
  g_list_free(n);
  return c;
}

size_t MapFixture::markers(ChamplainMarkerLayer* l) {
  GList* n = champlain_marker_layer_get_markers(l);
  const size_t c = g_list_length(n);
  g_list_free(n);
  return c;
}

void MapFixture::drag(ClutterActor* marker, int dx, int dy) {
  int x = 0, y = 0;
  ASSERT_TRUE(actor_on_screen(marker, x, y));
  int finished = 0;
  const gulong h =
      g_signal_connect_swapped(marker, "drag-finish", G_CALLBACK(+[](int* n) { ++*n; }), &finished);
  xpointer::move_to(display, x, y);
  testsupport::pump_for(30);
  xpointer::button(display, 1, true);
  testsupport::pump_for(30);
  for (int i = 1; i <= 10; ++i) {
    xpointer::move_to(display, x + dx * i / 10, y + dy * i / 10);
    testsupport::pump_for(20);
  }
  xpointer::button(display, 1, false);
  EXPECT_TRUE(testsupport::pump_until([&] { return finished > 0; })) << "the drag ended";
  g_signal_handler_disconnect(marker, h);
  testsupport::drain();
}

void MapFixture::save_review(GdkWindow* gw, const std::string& name) {
  GdkPixbuf* pb =
      gdk_pixbuf_get_from_window(gw, 0, 0, gdk_window_get_width(gw), gdk_window_get_height(gw));
  ASSERT_NE(pb, nullptr);
  const char* build = getenv("TOVO_BUILD_DIR");
  const std::string dir = std::string(build ? build : ".") + "/review";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(gdk_pixbuf_save(pb, (dir + "/" + name).c_str(), "png", nullptr, nullptr));
  g_object_unref(pb);
}
