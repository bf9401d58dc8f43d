// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/mission_pix.hpp"

#include <cairo.h>

#include "base/tovo_log.hpp"
#include "core/editor/mission_pix.hpp"
#include "gui/map/tovo_markers.hpp"

namespace gui {

void MissionPix::get_mission_pix(const Mission& mission, std::string_view file) {
  write_snapshot(embed_, markers_, mission, std::string(file));
}

bool MissionPix::write_snapshot(GtkChamplainEmbed* e, TOVOMarkers& mk, const Mission& ms,
                                const std::string& mfn, const std::string& path) {
  // All the early returns come before the temporary markers are laid, so none of them has anything
  // to take away. A widget that is not realised has no GdkWindow.
  if (!e || mfn.empty()) return false;
  GdkWindow* win = gtk_widget_get_window(GTK_WIDGET(e));
  if (!win) return false;
  const int ww = gdk_window_get_width(win), wh = gdk_window_get_height(win);
  const auto size = mission_pix::snapshot_size(ww, wh);
  if (!size) return false;

  // The markers must be on the map before the surface is taken, and TRUE includes the layers in
  // it. From here every path reaches remove_tmp_mission(), also when no surface comes back.
  mk.temp_mission_markers(ms);
  ChamplainView* view = gtk_champlain_embed_get_view(e);
  cairo_surface_t* map = champlain_view_to_surface(view, TRUE);
  bool ok = false;
  if (map) {
    cairo_surface_t* pic =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size->width, size->height);
    cairo_t* cr = cairo_create(pic);
    // The scale must be set before the source, because cairo fixes the source to the coordinates
    // in force at that call. A window 1000 wide and a picture 250 wide would give a factor of
    // 0.25.
    cairo_scale(cr, static_cast<double>(size->width) / ww, static_cast<double>(size->height) / wh);
    cairo_set_source_surface(cr, map, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string out = path.empty() ? mission_pix::cached_mission_image(mfn) : path;
    const cairo_status_t st = cairo_surface_write_to_png(pic, out.c_str());
    ok = st == CAIRO_STATUS_SUCCESS;
    if (!ok) TovoLog::message("mission picture %s: %s\n", out.c_str(), cairo_status_to_string(st));
    cairo_surface_destroy(pic);
    cairo_surface_destroy(map);
  }
  mk.remove_tmp_mission();
  return ok;
}

}  // namespace gui
