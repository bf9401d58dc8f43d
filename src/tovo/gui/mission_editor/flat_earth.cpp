// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/mission_editor/flat_earth.hpp"

#include <cairo.h>
#include <gdk/gdk.h>

#include "core/editor/mission_pix.hpp"
#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"

// Reads the file's missions, takes the longest, and paints its track as one thick line on an image
// surface that becomes a pixbuf. The ending is compared case-sensitively, so "a.JSON" is read as
// XML. Every early return comes before the cairo objects exist and needs no cleanup.
Glib::RefPtr<Gdk::Pixbuf> FlatEarth::getpixbuf(const std::string& fn) {
  const bool json = fn.size() >= 5 && fn.compare(fn.size() - 5, 5, ".json") == 0;
  const auto missions = json ? json_io::read_json_file(fn) : xml_io::read_xml_file(fn);
  if (!missions) return {};
  const Mission* ms = flat_earth::longest(*missions);
  if (!ms) return {};
  const auto track = flat_earth::track(*ms);
  if (!track) return {};

  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, track->width, track->height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.6, 0.02);
  cairo_paint(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 8);
  cairo_set_source_rgb(cr, 0.81, 0, 0);
  cairo_move_to(cr, track->points[0].first, track->points[0].second);
  for (const auto& [x, y] : track->points) cairo_line_to(cr, x, y);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // The pixbuf gets its own copy of the pixels, so the surface can go right after; the wrapper
  // takes over the reference to the pixbuf.
  GdkPixbuf* pb = gdk_pixbuf_get_from_surface(s, 0, 0, track->width, track->height);
  cairo_surface_destroy(s);
  return Glib::wrap(pb);
}
