// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_fixture.hpp"

#include <clutter/clutter.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>

#include "base/tovo_settings.hpp"
#include "map_screen.hpp"

// Builds the shared map window on the first test's set-up and brings it to the same starting state
// before each test: zoom 15, centred on 54.12, -4.65, with the pointer just inside the map. The
// window, embed and view are static and outlive the tests, while the core harness and the global
// settings are made anew and dropped each time. The pointer helpers pass the current display and
// embed on to the mapscreen functions.
Gtk::Window* MapFixture::window = nullptr;
GtkWidget* MapFixture::embed = nullptr;
ChamplainView* MapFixture::view = nullptr;

void MapFixture::SetUpTestSuite() {
  // The mask holds for the whole process, so a test that provokes a warning on purpose has to
  // lower it and put it back.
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
  // Events must run here: the widget is mapped and given its size by the main loop, not by
  // show_all() itself.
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
  // The window is 900 by 600, so 1000 and 700 beyond the point (5, 5) is outside it on both axes.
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
  mapscreen::screen_of(w, x, y, rx, ry);
}

bool MapFixture::actor_on_screen(ClutterActor* a, int& rx, int& ry) {
  return mapscreen::actor_on_screen(embed, a, rx, ry);
}

void MapFixture::view_on_screen(int x, int y, int& rx, int& ry) { screen_of(embed, x, y, rx, ry); }

void MapFixture::click(int rx, int ry, unsigned button) {
  mapscreen::click(display, rx, ry, button);
}

void MapFixture::click_widget(Gtk::Widget& w, unsigned button) {
  ASSERT_TRUE(mapscreen::click_widget(display, GTK_WIDGET(w.gobj()), button));
}

size_t MapFixture::nodes(ChamplainPathLayer* p) {
  GList* n = champlain_path_layer_get_nodes(p);
  // The caller owns the list cells but not the nodes in them, so only the list is freed.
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
  EXPECT_TRUE(mapscreen::drag(display, embed, marker, dx, dy)) << "the drag ended";
}

void MapFixture::save_review(GdkWindow* gw, const std::string& name) {
  ASSERT_TRUE(mapscreen::save_review(gw, name));
}
