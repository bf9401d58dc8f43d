// SPDX-License-Identifier: GPL-3.0-or-later
// map_images: the pictures of the map's markers, found in the "pixmaps" folder by the
// configuration lookup and scaled to the size asked, and the deferred release of actors
// that leave the map. Main loop only.
#pragma once

#include <clutter/clutter.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

namespace map_images {

// The picture as Clutter content (a new reference) that any number of actors may show;
// null when the file is missing or unreadable, with the reason in `error` when given.
ClutterContent* load_content(const char* file, int width, int height, std::string* error = nullptr);
// An actor showing the picture at that size (floating); null as above. Width and height
// -1 keep the picture's own size.
ClutterActor* load_actor(const char* file, int width, int height, std::string* error = nullptr);
// The pixbuf's pixels as Clutter content (a new reference); null with `err` set on failure.
ClutterContent* content_from_pixbuf(GdkPixbuf* pb, GError** err);
// Keeps `object` alive until the main loop is idle at low priority: an actor taken off the
// map may still be reached by a redraw the map library has queued.
void release_later(gpointer object);

}  // namespace map_images
