// SPDX-License-Identifier: GPL-3.0-or-later
// FlatEarth: the plain thumbnail of a mission file, its longest mission's track in red on a
// green field, for the file chooser when no map snapshot is cached. Drawn on an image
// surface, so no display is needed.
#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

class FlatEarth {
 public:
  // The thumbnail of the mission file (JSON by its ending, else XML), or none when the file
  // holds no mission whose track has an extent.
  static Glib::RefPtr<Gdk::Pixbuf> getpixbuf(const std::string& fn);
};
