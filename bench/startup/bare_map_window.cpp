// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up bench's baseline: the least a program needs to show a map, a gtkmm window
// holding a champlain map of one tile source, maximised and centred as tovo starts.
// Usage: bench-startup-bare <uri format> <latitude> <longitude> <zoom>
// It runs until it is killed.
#include <champlain-gtk/champlain-gtk.h>
#include <champlain/champlain.h>
#include <clutter-gtk/clutter-gtk.h>
#include <gtkmm.h>

#include <cstdlib>
#include <string>

namespace {

ChamplainMapSource* network_source(ChamplainMapSourceDesc* desc) {
  return CHAMPLAIN_MAP_SOURCE(champlain_network_tile_source_new_full(
      champlain_map_source_desc_get_id(desc), champlain_map_source_desc_get_name(desc),
      champlain_map_source_desc_get_license(desc), champlain_map_source_desc_get_license_uri(desc),
      champlain_map_source_desc_get_min_zoom_level(desc),
      champlain_map_source_desc_get_max_zoom_level(desc),
      champlain_map_source_desc_get_tile_size(desc), champlain_map_source_desc_get_projection(desc),
      champlain_map_source_desc_get_uri_format(desc),
      CHAMPLAIN_RENDERER(champlain_image_renderer_new())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string uri = argv[1];
  const double lat = std::atof(argv[2]), lon = std::atof(argv[3]);
  const int zoom = std::atoi(argv[4]);
  int gargc = 1;
  if (gtk_clutter_init(&gargc, &argv) != CLUTTER_INIT_SUCCESS) return 1;
  auto app = Gtk::Application::create("org.tovokit.bench.bare", Gio::APPLICATION_NON_UNIQUE);
  Gtk::Window* window = nullptr;
  app->signal_activate().connect([&] {
    ChamplainMapSourceFactory* factory = champlain_map_source_factory_dup_default();
    champlain_map_source_factory_register(
        factory, CHAMPLAIN_MAP_SOURCE_DESC(g_object_new(
                     CHAMPLAIN_TYPE_MAP_SOURCE_DESC, "id", "loop", "name", "Loopback", "license",
                     "test", "license-uri", "http://127.0.0.1/", "min-zoom-level", 0,
                     "max-zoom-level", 19, "tile-size", 256, "uri-format", uri.c_str(),
                     "projection", CHAMPLAIN_MAP_PROJECTION_MERCATOR, "constructor",
                     reinterpret_cast<gpointer>(&network_source), nullptr)));
    ChamplainMapSource* source = champlain_map_source_factory_create_cached_source(factory, "loop");
    g_object_unref(factory);
    GtkWidget* embed = gtk_champlain_embed_new();
    ChamplainView* view = gtk_champlain_embed_get_view(GTK_CHAMPLAIN_EMBED(embed));
    champlain_view_set_map_source(view, source);
    champlain_view_set_zoom_level(view, static_cast<guint>(zoom));
    champlain_view_center_on(view, lat, lon);
    window = new Gtk::Window();
    window->set_title("bare map");
    window->add(*Glib::wrap(embed));
    app->add_window(*window);
    // The bench's X server has no window manager, which alone would honour the maximise:
    // the window is given the monitor's work area itself, the size it would be maximised to,
    // rather than its content's least size (the map's 200 x 200).
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (monitor) {
      GdkRectangle area;
      gdk_monitor_get_workarea(monitor, &area);
      window->set_default_size(area.width, area.height);
    }
    window->maximize();
    window->show_all();
  });
  const int status = app->run(gargc, argv);
  delete window;
  return status;
}
