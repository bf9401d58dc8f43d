// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/map_embed.hpp"

#include "gui/map/craft.hpp"
#include "gui/map/kml_overlay.hpp"

namespace {

// Wraps one map-library view in its GTK widget and answers the MapView and ViewGeometry calls by
// passing them to that view. One reference on the embed keeps the view alive with it, so view_
// needs none of its own. The texts over the map exist only after decorate(), and their setters do
// nothing before that. Bounding boxes pass through box_of, which copies the edges and frees the
// library's box; a null one gives a default BBox.
MapView::BBox box_of(ChamplainBoundingBox* bb) {
  MapView::BBox b;
  if (!bb) return b;
  b.left = bb->left;
  b.bottom = bb->bottom;
  b.right = bb->right;
  b.top = bb->top;
  champlain_bounding_box_free(bb);
  return b;
}

}  // namespace

MapEmbed::MapEmbed() {
  // A new widget is floating; sinking it makes the reference ours, so the embed lives on until the
  // destructor even if a container drops it.
  embed_ = GTK_CHAMPLAIN_EMBED(g_object_ref_sink(gtk_champlain_embed_new()));
  view_ = gtk_champlain_embed_get_view(embed_);
  widget_ = Glib::wrap(GTK_WIDGET(embed_));
  // Clicks and drags reach the view, and zooms move smoothly.
  clutter_actor_set_reactive(CLUTTER_ACTOR(view_), TRUE);
  champlain_view_set_animate_zoom(view_, TRUE);
}

void MapEmbed::decorate() {
  // A second call returns here, as it would otherwise lay a second set of texts over the first.
  if (warn_) return;
  const ClutterColor red = {0xff, 0x00, 0x00, 0xff};
  warn_ = CLUTTER_TEXT(clutter_text_new_full("Sans 36", "", &red));
  wp_ = CLUTTER_TEXT(clutter_text_new());
  dist_ = CLUTTER_TEXT(clutter_text_new());
  // Only these two texts read markup. The warning stays plain, so a "<" or "&" in it shows as
  // written.
  clutter_text_set_use_markup(wp_, TRUE);
  clutter_text_set_use_markup(dist_, TRUE);
  champlain_view_bin_layout_add(view_, CLUTTER_ACTOR(warn_), CLUTTER_BIN_ALIGNMENT_START,
                                CLUTTER_BIN_ALIGNMENT_START);
  champlain_view_bin_layout_add(view_, CLUTTER_ACTOR(wp_), CLUTTER_BIN_ALIGNMENT_END,
                                CLUTTER_BIN_ALIGNMENT_START);
  champlain_view_bin_layout_add(view_, CLUTTER_ACTOR(dist_), CLUTTER_BIN_ALIGNMENT_END,
                                CLUTTER_BIN_ALIGNMENT_END);
}

void MapEmbed::set_wp_text_style(const std::string& font,
                                 const std::optional<std::string>& colour) {
  if (!wp_ || !dist_) return;
  ClutterColor c;
  // Without a readable colour c holds nothing usable, so have_colour guards its use below; the
  // font is set either way.
  const bool have_colour = colour && clutter_color_from_string(&c, colour->c_str());
  for (ClutterText* t : {wp_, dist_}) {
    if (have_colour) clutter_text_set_color(t, &c);
    clutter_text_set_font_name(t, font.c_str());
  }
}

void MapEmbed::set_warning_text(std::string_view text) {
  // A string_view need not end in a null character, hence the temporary string; the two markup
  // setters do the same.
  if (warn_) clutter_text_set_text(warn_, std::string(text).c_str());
}

void MapEmbed::set_wp_label_markup(std::string_view markup) {
  if (wp_) clutter_text_set_markup(wp_, std::string(markup).c_str());
}

void MapEmbed::set_dist_label_markup(std::string_view markup) {
  if (dist_) clutter_text_set_markup(dist_, std::string(markup).c_str());
}

MapEmbed::~MapEmbed() {
  // The home layer was made on the view, so it goes first; left to the member's own destruction,
  // it would end after the embed's reference was given up.
  home_layer_.reset();
  g_object_unref(embed_);
}

bool MapEmbed::set_source(const std::string& id) {
  ChamplainMapSourceFactory* factory = champlain_map_source_factory_dup_default();
  ChamplainMapSource* source =
      champlain_map_source_factory_create_cached_source(factory, id.c_str());
  g_object_unref(factory);
  // Nothing on the view has changed yet, so an unknown id leaves the current source and zoom range
  // in place.
  if (!source) return false;
  // The view takes its own reference.
  champlain_view_set_map_source(view_, source);
  champlain_view_set_min_zoom_level(view_, champlain_map_source_get_min_zoom_level(source));
  champlain_view_set_max_zoom_level(view_, champlain_map_source_get_max_zoom_level(source));
  return true;
}

std::string MapEmbed::source_id() const {
  ChamplainMapSource* s = champlain_view_get_map_source(view_);
  const char* id = s ? champlain_map_source_get_id(s) : nullptr;
  return id ? id : "";
}

void MapEmbed::centre_on(double lat, double lon) { champlain_view_center_on(view_, lat, lon); }

geo::Position MapEmbed::get_centre() const {
  geo::Position p;
  p.lat = champlain_view_get_center_latitude(view_);
  p.lon = champlain_view_get_center_longitude(view_);
  return p;
}

int MapEmbed::get_zoom() const { return static_cast<int>(champlain_view_get_zoom_level(view_)); }

void MapEmbed::set_zoom(int zoom) {
  // Negative values are raised to 0 before the cast, as -1 would otherwise wrap to a huge unsigned
  // level.
  champlain_view_set_zoom_level(view_, static_cast<guint>(std::max(zoom, 0)));
}

MapView::BBox MapEmbed::get_bbox() const { return box_of(champlain_view_get_bounding_box(view_)); }

// The craft icon and the overlays are drawn by their own parts.
std::unique_ptr<Craft> MapEmbed::new_craft(CraftVehicles vehicle, bool trail, int stack, int mod) {
  return std::make_unique<gui::Craft>(view_, vehicle, trail, stack, mod);
}

gui::MissionHomeLayer& MapEmbed::mission_home_layer() {
  // Created once and then shared; the reference returned holds until this object is destroyed.
  if (!home_layer_) home_layer_ = std::make_unique<gui::MissionHomeLayer>(view_);
  return *home_layer_;
}

std::unique_ptr<KmlOverlay> MapEmbed::new_kml_overlay() {
  return std::make_unique<MapKmlOverlay>(view_);
}

int MapEmbed::min_zoom() const {
  return static_cast<int>(champlain_view_get_min_zoom_level(view_));
}

int MapEmbed::max_zoom() const {
  return static_cast<int>(champlain_view_get_max_zoom_level(view_));
}

MapView::BBox MapEmbed::visible_box(int zoom) const {
  // Asks for the box the view would show at that level without changing its zoom; negative levels
  // count as 0 here too.
  return box_of(
      champlain_view_get_bounding_box_for_zoom_level(view_, static_cast<guint>(std::max(zoom, 0))));
}
