// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_screen.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>

#include "main_loop.hpp"
#include "x_pointer.hpp"

namespace mapscreen {

// Turns a place in a widget or on the map into X screen coordinates and acts there with the
// pointer. Both actor_on_screen() and click_widget() wait until two readings 40 ms apart agree
// before they use a point, and both get it through this function. The toplevel must be realized,
// since its window gives the origin. Between pointer events the main loop is pumped, so the
// program handles one before the next is sent.
void screen_of(GtkWidget* w, int x, int y, int& rx, int& ry) {
  GtkWidget* top = gtk_widget_get_toplevel(w);
  int tx = 0, ty = 0, ox = 0, oy = 0;
  gtk_widget_translate_coordinates(w, top, x, y, &tx, &ty);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  rx = ox + tx;
  ry = oy + ty;
}

bool actor_on_screen(GtkWidget* embed, ClutterActor* a, int& rx, int& ry) {
  // Laid out, on the map, and no longer moving: the map places its markers on relayouts
  // that may still be due after a marker was made or the map moved.
  float x = 0, y = 0, w = 0, h = 0, px = -1e9f, py = -1e9f;
  const float mw = static_cast<float>(gtk_widget_get_allocated_width(embed));
  const float mh = static_cast<float>(gtk_widget_get_allocated_height(embed));
  if (!testsupport::pump_until([&] {
        // The last reading is kept, the loop runs for 40 ms and the position is read again; equal
        // values mean that no relayout moved the actor meanwhile.
        px = x;
        py = y;
        testsupport::pump_for(40);
        clutter_actor_get_transformed_position(a, &x, &y);
        clutter_actor_get_transformed_size(a, &w, &h);
        // The whole actor must fit, not just its middle: at x = 380 and 30 wide it ends at 410 and
        // fails on a map 400 wide.
        return clutter_actor_is_mapped(a) && w > 0 && x == px && y == py && x >= 0 && y >= 0 &&
               x + w <= mw && y + h <= mh;
      }))
    return false;
  screen_of(embed, static_cast<int>(x + w / 2), static_cast<int>(y + h / 2), rx, ry);
  return true;
}

void click(GdkDisplay* display, int rx, int ry, unsigned button) {
  xpointer::move_to(display, rx, ry);
  testsupport::pump_for(30);
  xpointer::button(display, button, true);
  testsupport::pump_for(30);
  xpointer::button(display, button, false);
  testsupport::pump_for(30);
}

bool drag(GdkDisplay* display, GtkWidget* embed, ClutterActor* marker, int dx, int dy) {
  int x = 0, y = 0;
  if (!actor_on_screen(embed, marker, x, y)) return false;
  int finished = 0;
  // Connected before the press so that the end of the drag can't be missed. The swapped form hands
  // &finished to the callback as its first argument.
  const gulong h =
      g_signal_connect_swapped(marker, "drag-finish", G_CALLBACK(+[](int* n) { ++*n; }), &finished);
  xpointer::move_to(display, x, y);
  testsupport::pump_for(30);
  xpointer::button(display, 1, true);
  testsupport::pump_for(30);
  for (int i = 1; i <= 10; ++i) {
    // Each step is worked out from the start point, so rounding does not add up: dx = 25 gives 2,
    // 5, 7 and so on, and the tenth step lands exactly on 25.
    xpointer::move_to(display, x + dx * i / 10, y + dy * i / 10);
    testsupport::pump_for(20);
  }
  xpointer::button(display, 1, false);
  const bool ended = testsupport::pump_until([&] { return finished > 0; });
  // The handler holds a pointer to a local variable, so it must go before this function returns,
  // whether the drag ended or not.
  g_signal_handler_disconnect(marker, h);
  testsupport::drain();
  return ended;
}

bool click_widget(GdkDisplay* display, GtkWidget* w, unsigned button) {
  // Shown, and no longer moving: a window or menu just shown may still be placed or sized.
  int rx = 0, ry = 0, px = -1, py = -1;
  if (!testsupport::pump_until([&] {
        // A widget that is not mapped or has no width yet has no useful middle, so the wait goes
        // on without measuring.
        if (!gtk_widget_get_mapped(w) || gtk_widget_get_allocated_width(w) <= 0) return false;
        px = rx;
        py = ry;
        testsupport::pump_for(40);
        // The size is read anew each round because the middle also shifts when the widget grows.
        screen_of(w, gtk_widget_get_allocated_width(w) / 2, gtk_widget_get_allocated_height(w) / 2,
                  rx, ry);
        return rx == px && ry == py;
      }))
    return false;
  click(display, rx, ry, button);
  return true;
}

bool save_review(GdkWindow* gw, const std::string& name, const std::string& folder) {
  if (!gw) return false;
  GdkPixbuf* pb =
      gdk_pixbuf_get_from_window(gw, 0, 0, gdk_window_get_width(gw), gdk_window_get_height(gw));
  if (!pb) return false;
  const char* build = getenv("TOVO_BUILD_DIR");
  // A given folder wins, then TOVO_BUILD_DIR, then the current directory, the last two with
  // "/review" added.
  const std::string dir = !folder.empty() ? folder : std::string(build ? build : ".") + "/review";
  std::filesystem::create_directories(dir);
  const bool ok = gdk_pixbuf_save(pb, (dir + "/" + name).c_str(), "png", nullptr, nullptr);
  // The picture is a new object owned here, so it is released whether or not the save worked.
  g_object_unref(pb);
  return ok;
}

}  // namespace mapscreen
