// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsources/champlain/tovo_map_source.hpp"

// Turns map source records into source descriptions that the map library can list and later
// instantiate. register_sources makes a description per record through tovo_map_source_new, leaves
// one counted reference in the record and hands the other to the default factory. The description
// carries tovo_map_source_my_construct as its constructor, so no tile source exists until the
// library calls back for one. The subclass adds no state of its own: the callback works from the
// inherited properties alone.
struct _TovoMapSource {
  ChamplainMapSourceDesc parent_instance;
};

G_DEFINE_TYPE(TovoMapSource, tovo_map_source, CHAMPLAIN_TYPE_MAP_SOURCE_DESC)

static void tovo_map_source_init(TovoMapSource*) {}
static void tovo_map_source_class_init(TovoMapSourceClass*) {}

TovoMapSource* tovo_map_source_new(const gchar* id, const gchar* name, const gchar* license,
                                   const gchar* license_uri, gint min_zoom, gint max_zoom,
                                   gint tile_size, ChamplainMapProjection projection,
                                   const gchar* uri_format) {
  g_return_val_if_fail(id != nullptr, nullptr);
  g_return_val_if_fail(name != nullptr, nullptr);
  g_return_val_if_fail(license != nullptr, nullptr);
  g_return_val_if_fail(license_uri != nullptr, nullptr);
  g_return_val_if_fail(uri_format != nullptr, nullptr);
  // The variadic property list is not type-checked, so each value must already have its property's
  // type, which is why the zoom levels and the tile size are cast to guint, and the final nullptr
  // must stay to end the list.
  return TOVO_MAP_SOURCE(
      g_object_new(TOVO_TYPE_MAP_SOURCE, "id", id, "name", name, "license", license, "license-uri",
                   license_uri, "min-zoom-level", static_cast<guint>(min_zoom), "max-zoom-level",
                   static_cast<guint>(max_zoom), "tile-size", static_cast<guint>(tile_size),
                   "uri-format", uri_format, "projection", projection, "constructor",
                   reinterpret_cast<gpointer>(&tovo_map_source_my_construct), nullptr));
}

ChamplainMapSource* tovo_map_source_my_construct(ChamplainMapSourceDesc* desc) {
  ChamplainRenderer* renderer = CHAMPLAIN_RENDERER(champlain_image_renderer_new());
  return CHAMPLAIN_MAP_SOURCE(champlain_network_tile_source_new_full(
      champlain_map_source_desc_get_id(desc), champlain_map_source_desc_get_name(desc),
      champlain_map_source_desc_get_license(desc), champlain_map_source_desc_get_license_uri(desc),
      champlain_map_source_desc_get_min_zoom_level(desc),
      champlain_map_source_desc_get_max_zoom_level(desc),
      champlain_map_source_desc_get_tile_size(desc), champlain_map_source_desc_get_projection(desc),
      champlain_map_source_desc_get_uri_format(desc), renderer));
}

namespace tovo_map_source {

namespace {

// Turns an empty field into the nullptr that tovo_map_source_new refuses, so a record without,
// say, a licence gives no description instead of a blank one.
const char* or_null(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

int register_sources(std::span<MapSource> sources) {
  // The map library's default factory goes, with every registration, when its last
  // reference is dropped: one is kept for the life of the process, so the sources stay
  // registered while no map view holds the factory.
  static ChamplainMapSourceFactory* const kept = champlain_map_source_factory_dup_default();
  ChamplainMapSourceFactory* factory = champlain_map_source_factory_dup_default();
  int n = 0;
  for (MapSource& ms : sources) {
    TovoMapSource* desc = tovo_map_source_new(
        or_null(ms.id), or_null(ms.name), or_null(ms.license), or_null(ms.license_uri), ms.min_zoom,
        ms.max_zoom, ms.tile_size, CHAMPLAIN_MAP_PROJECTION_MERCATOR, or_null(ms.uri_format));
    if (!desc) continue;
    // g_object_new gave one reference and this adds a second for the record, so the record's desc
    // stays valid even when registration is refused and the first one is dropped below.
    ms.set_desc(G_OBJECT(g_object_ref(desc)));
    // The factory takes over the first reference.
    if (champlain_map_source_factory_register(factory, CHAMPLAIN_MAP_SOURCE_DESC(desc)))
      ++n;
    else
      g_object_unref(desc);
  }
  g_object_unref(factory);
  (void)kept;
  return n;
}

}  // namespace tovo_map_source
