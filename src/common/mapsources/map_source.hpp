// SPDX-License-Identifier: GPL-3.0-or-later
// MapSource: one tile source as read from the map-sources file or made for the aerial
// imagery, before it is turned into a map-library source description.
//
// A plain value: copying copies every string and shares the description object, whose
// reference is dropped with the last copy.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

struct MapSource {
  std::string id;    // also the name of the source's folder in the tile cache
  std::string name;  // shown to the user
  int min_zoom = 0;
  int max_zoom = 0;
  int tile_size = 0;
  int projection = 0;  // always Mercator
  std::string license;
  std::string license_uri;
  std::string uri_format;  // tile URL template with "#Z#", "#X#", "#Y#"
  // The description made from this record by whoever registers it; may be empty.
  std::shared_ptr<GObject> desc;

  // Takes over one reference on `obj` (nullptr clears).
  void set_desc(GObject* obj) {
    desc = obj ? std::shared_ptr<GObject>(obj, [](GObject* o) { g_object_unref(o); })
               : std::shared_ptr<GObject>();
  }
};
