// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/kml_overlay.hpp"

namespace {

// Turns the items of a KML document into labels and path layers on the map view, and takes them
// off again. Loading clears the previous overlay, reads the file and draws its items one by one:
// points share the marker layer made in the constructor, while a line or polygon gets a path layer
// of its own, recorded in path_layers_ so that removal can find it. Colours pass through
// colour_of, which falls back to kml::DEFAULT_COLOUR when Clutter cannot parse the mapped string.
ClutterColor colour_of(const std::optional<std::string>& kml_colour) {
  ClutterColor c{};
  if (!clutter_color_from_string(&c, kml::map_colour(kml_colour).c_str()))
    clutter_color_from_string(&c, kml::DEFAULT_COLOUR);
  return c;
}

}  // namespace

// Takes a reference on the view and sinks the new marker layer's floating one, so both pointers
// stay valid until the destructor gives the references back.
MapKmlOverlay::MapKmlOverlay(ChamplainView* view)
    : view_(CHAMPLAIN_VIEW(g_object_ref(view))),
      marker_layer_(CHAMPLAIN_MARKER_LAYER(
          g_object_ref_sink(champlain_marker_layer_new_full(CHAMPLAIN_SELECTION_NONE)))) {
  champlain_view_add_layer(view_, CHAMPLAIN_LAYER(marker_layer_));
  at_bottom(CHAMPLAIN_LAYER(marker_layer_));
}

// The labels' layer stays on the view, empty: the map library keeps calling a marker layer
// taken off its view on the view's later changes, after it is gone.
MapKmlOverlay::~MapKmlOverlay() {
  // Comes before the unrefs, since it still works on both the marker layer and the view.
  remove_overlay();
  g_object_unref(marker_layer_);
  g_object_unref(view_);
}

// A null sibling means below all the others. The layer must already be on the view: without a
// parent actor nothing is moved.
void MapKmlOverlay::at_bottom(ChamplainLayer* layer) {
  ClutterActor* actor = CLUTTER_ACTOR(layer);
  if (ClutterActor* parent = clutter_actor_get_parent(actor))
    clutter_actor_set_child_below_sibling(parent, actor, nullptr);
}

bool MapKmlOverlay::load_overlay(std::string_view file) {
  // The old overlay goes before the new file is read, so a failed read leaves no drawing and both
  // strings empty.
  remove_overlay();
  filename_.clear();
  name_.clear();
  auto doc = kml::read(std::string(file));
  if (!doc) return false;
  filename_ = doc->file;
  name_ = doc->name;
  for (const auto& item : doc->items) draw(item);
  return true;
}

void MapKmlOverlay::draw(const kml::OverlayItem& item) {
  const auto& style = item.styleinfo;
  if (item.type == "Point") {
    const ClutterColor black{0, 0, 0, 255};
    const ClutterColor back = colour_of(style.point_colour);
    ClutterActor* label =
        champlain_label_new_with_text(item.name.value_or("").c_str(), "Sans 10", nullptr, nullptr);
    champlain_label_set_alignment(CHAMPLAIN_LABEL(label), PANGO_ALIGN_RIGHT);
    champlain_label_set_color(CHAMPLAIN_LABEL(label), &back);
    champlain_label_set_text_color(CHAMPLAIN_LABEL(label), &black);
    champlain_marker_set_draggable(CHAMPLAIN_MARKER(label), FALSE);
    champlain_marker_set_selectable(CHAMPLAIN_MARKER(label), FALSE);
    champlain_location_set_location(CHAMPLAIN_LOCATION(label), item.pts[0].lat, item.pts[0].lon);
    champlain_marker_layer_add_marker(marker_layer_, CHAMPLAIN_MARKER(label));
    return;
  }
  const bool polygon = item.type == "Polygon";
  if (!polygon && item.type != "LineString") return;
  auto* path = CHAMPLAIN_PATH_LAYER(g_object_ref_sink(champlain_path_layer_new()));
  const ClutterColor stroke = colour_of(style.line_colour);
  champlain_path_layer_set_closed(path, polygon);
  champlain_path_layer_set_stroke_color(path, &stroke);
  if (polygon) {
    // A polygon without a fill colour of its own is drawn as an outline only.
    champlain_path_layer_set_fill(path, style.poly_colour.has_value());
    if (style.poly_colour) {
      const ClutterColor fill = colour_of(style.poly_colour);
      champlain_path_layer_set_fill_color(path, &fill);
    }
  }
  for (const auto& p : item.pts)
    champlain_path_layer_add_node(path,
                                  CHAMPLAIN_LOCATION(champlain_coordinate_new_full(p.lat, p.lon)));
  // The list keeps the reference sunk above; remove_overlay releases it.
  path_layers_.push_back(path);
  champlain_view_add_layer(view_, CHAMPLAIN_LAYER(path));
  at_bottom(CHAMPLAIN_LAYER(path));
}

void MapKmlOverlay::remove_overlay() {
  champlain_marker_layer_remove_all(marker_layer_);
  for (auto* path : path_layers_) {
    champlain_path_layer_remove_all(path);
    champlain_view_remove_layer(view_, CHAMPLAIN_LAYER(path));
    // Our reference goes last, because the two calls before it still use the path.
    g_object_unref(path);
  }
  path_layers_.clear();
}
