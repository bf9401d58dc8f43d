// SPDX-License-Identifier: GPL-3.0-or-later
// TovoMapSource: a map source read from the map-sources file (or the aerial source) as
// a source description of the map library (a ChamplainMapSourceDesc subclass registered
// as "TovoMapSource"). When the user chooses it, the map library calls its constructor,
// which makes a network tile source for the description's URL template.
//
// Shared by every program with a map: tovo-area-planner and tovo's main window link
// tovo-map-source. Main loop only.
#pragma once

#include <champlain/champlain.h>

#include <span>

#include "mapsources/map_source.hpp"

G_BEGIN_DECLS
// Declared by hand: the map library's types bring no auto-pointer cleanups, which
// G_DECLARE_FINAL_TYPE needs of the parent.
typedef struct _TovoMapSource TovoMapSource;
typedef struct {
  ChamplainMapSourceDescClass parent_class;
} TovoMapSourceClass;
GType tovo_map_source_get_type(void);
#define TOVO_TYPE_MAP_SOURCE (tovo_map_source_get_type())
#define TOVO_MAP_SOURCE(obj)                                                                       \
  (G_TYPE_CHECK_INSTANCE_CAST((obj), TOVO_TYPE_MAP_SOURCE, TovoMapSource))
#define TOVO_IS_MAP_SOURCE(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), TOVO_TYPE_MAP_SOURCE))

// A description with the given properties. Every string
// is required: a missing one logs the failed condition ("uri_format != NULL") and gives
// no object.
TovoMapSource* tovo_map_source_new(const gchar* id, const gchar* name, const gchar* license,
                                   const gchar* license_uri, gint min_zoom, gint max_zoom,
                                   gint tile_size, ChamplainMapProjection projection,
                                   const gchar* uri_format);
// What the map library calls when the source is chosen.
ChamplainMapSource* tovo_map_source_my_construct(ChamplainMapSourceDesc* desc);
G_END_DECLS

namespace tovo_map_source {

// Makes a description for each record (an empty string counts as missing), stores it in
// the record's `desc` and registers it with the map library's default source factory.
// Records that give no description are left out. The number registered.
int register_sources(std::span<MapSource> sources);

}  // namespace tovo_map_source
