// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/craft.hpp"

#include <string>

#include "base/tovo_log.hpp"
#include "gui/map/map_images.hpp"
#include "gui/map/map_layers.hpp"
#include "gui/map/path_layers.hpp"

namespace gui {

namespace {

using craft_trail::Marker;

// Draws one vehicle from a stream of fixes: set_lat_lon() asks policy_ what a fix adds to the
// trail, then moves the point and the icon. special_wp() and remove_special() ask specials_ which
// mode markers come and go, and the dots take their colour from it too. The bare pointers in
// kept_dots_ and marks_ mirror what the layers hold, so the two must change together; init_trail()
// resets all of this at once.
constexpr ClutterColor kRed{255, 0, 0, 255};
constexpr ClutterColor kBlack{0, 0, 0, 255};
constexpr ClutterColor kLine{160, 160, 160, 160};

ClutterColor cc(craft_trail::Rgba c) { return {c.r, c.g, c.b, c.a}; }

ClutterActor* actor(void* p) { return CLUTTER_ACTOR(p); }

// Every marker of the layer leaves it; each is released after the map's pending redraw.
void empty_layer(ChamplainMarkerLayer* layer) {
  // The caller frees the list, but not the markers in it, which belong to the layer. They go to
  // release_later() before remove_all(), while the layer's references still keep them alive.
  GList* markers = champlain_marker_layer_get_markers(layer);
  for (GList* m = markers; m; m = m->next) map_images::release_later(m->data);
  g_list_free(markers);
  champlain_marker_layer_remove_all(layer);
}

void drop_layer(ChamplainView* view, void* layer) {
  // A layer without a parent is not on the map, so there is nothing to take off.
  if (!clutter_actor_get_parent(actor(layer))) return;
  map_images::release_later(layer);
  map_layers::drop(view, CHAMPLAIN_LAYER(layer));
}

}  // namespace

Craft::Craft(ChamplainView* view, CraftVehicles vehicle, bool trail, int stack, int mod)
    : view_(CHAMPLAIN_VIEW(g_object_ref(view))),
      trail_(trail),
      policy_(trail, stack, mod),
      preview_(vehicle == CraftVehicles::PREVIEW) {
  // The craft holds its own reference because a preview never puts the point in a layer, yet
  // set_lat_lon() and init_trail() still use it.
  point_ = CHAMPLAIN_POINT(g_object_ref_sink(champlain_point_new_full(15, &kRed)));
  icon_layer_ = champlain_marker_layer_new();
  line_ = champlain_path_layer_new();
  champlain_path_layer_set_stroke_color(line_, &kLine);
  champlain_path_layer_set_stroke_width(line_, 4);
  dots_ = champlain_marker_layer_new();
  home_layer_ = champlain_marker_layer_new();
  if (trail_) {
    champlain_view_add_layer(view_, CHAMPLAIN_LAYER(line_));
    path_layers::hide(line_);
    champlain_view_add_layer(view_, CHAMPLAIN_LAYER(home_layer_));
    champlain_view_add_layer(view_, CHAMPLAIN_LAYER(dots_));
  } else {
    // Off the map, so markers made in them are never seen.
    for (void* l :
         {static_cast<void*>(line_), static_cast<void*>(dots_), static_cast<void*>(home_layer_)})
      g_object_ref_sink(l);
  }
  champlain_view_add_layer(view_, CHAMPLAIN_LAYER(icon_layer_));
  build_icon(vehicle);
  // Needs icon_ from build_icon(), and with a trail also point_ and the layers, because it ends in
  // init_trail(), which hides the point until a fix asks for it.
  park();
  // Added before the icon, so that the icon is drawn over it.
  if (!preview_) champlain_marker_layer_add_marker(icon_layer_, CHAMPLAIN_MARKER(point_));
  champlain_marker_layer_add_marker(icon_layer_, CHAMPLAIN_MARKER(icon_));
}

Craft::~Craft() {
  empty_layer(icon_layer_);
  if (trail_) {
    empty_layer(dots_);
    empty_layer(home_layer_);
    champlain_path_layer_remove_all(line_);
    for (void* l : {static_cast<void*>(icon_layer_), static_cast<void*>(dots_),
                    static_cast<void*>(home_layer_), static_cast<void*>(line_)})
      drop_layer(view_, l);
  } else {
    // Only the icon layer was put on the map here; the other three are held by the references the
    // constructor took, which are given back below.
    drop_layer(view_, icon_layer_);
    empty_layer(dots_);
    empty_layer(home_layer_);
    for (void* l :
         {static_cast<void*>(line_), static_cast<void*>(dots_), static_cast<void*>(home_layer_)})
      g_object_unref(l);
  }
  // The craft's own references go last: icon_ and point_ were in the layer emptied above, and
  // drop_layer() needed view_.
  g_object_unref(icon_);
  g_object_unref(point_);
  g_object_unref(view_);
}

void Craft::build_icon(CraftVehicles vehicle) {
  const std::string file(icon_file(static_cast<int>(vehicle)));
  std::string error;
  ClutterActor* image = map_images::load_actor(file.c_str(), -1, -1, &error);
  ChamplainLabel* icon = nullptr;
  if (image) {
    icon = CHAMPLAIN_LABEL(champlain_label_new_with_image(image));
  } else {
    TovoLog::message("ICON: %s\n", error.c_str());
    ClutterColor black = kBlack;  // the library takes colours as non-const
    icon = CHAMPLAIN_LABEL(champlain_label_new_with_text("⌖", "Sans 24", &black, nullptr));
    champlain_label_set_alignment(icon, PANGO_ALIGN_RIGHT);
  }
  icon_is_image_ = image != nullptr;
  // The pivot is the middle of the label, so the heading turns the icon on the spot instead of
  // swinging it round a corner.
  clutter_actor_set_pivot_point(actor(icon), 0.5f, 0.5f);
  champlain_label_set_draw_background(icon, FALSE);
  // Ours as well as the layer's, so it outlives a set_icon() that removes it.
  icon_ = CHAMPLAIN_LABEL(g_object_ref_sink(icon));
}

void Craft::set_icon(CraftVehicles vehicle) {
  map_images::release_later(icon_);
  champlain_marker_layer_remove_marker(icon_layer_, CHAMPLAIN_MARKER(icon_));
  // Gives back the craft's reference to the old icon before build_icon() overwrites the pointer.
  g_object_unref(icon_);
  build_icon(vehicle);
  champlain_marker_layer_add_marker(icon_layer_, CHAMPLAIN_MARKER(icon_));
}

void Craft::set_lat_lon(double lat, double lon, double heading) {
  // The policy is asked once for each fix, whether or not a dot comes of it; the point and the
  // icon below move on every fix.
  const auto step = policy_.on_fix();
  if (step.show_point) clutter_actor_show(actor(point_));
  if (step.add_dot) {
    const ClutterColor c = cc(specials_.colour());
    auto* dot = CHAMPLAIN_MARKER(champlain_point_new_full(5, &c));
    champlain_location_set_location(CHAMPLAIN_LOCATION(dot), lat, lon);
    champlain_marker_layer_add_marker(dots_, dot);
    // Kept apart from the layer's own list, which also holds mode markers and so cannot tell which
    // dot is oldest. The new dot goes in before the oldest leaves: with A, B, C kept and D
    // arriving, A is dropped and B, C, D remain.
    kept_dots_.push_back(dot);
    if (step.drop_oldest && !kept_dots_.empty()) {
      ChamplainMarker* oldest = kept_dots_.front();
      kept_dots_.pop_front();
      map_images::release_later(oldest);
      champlain_marker_layer_remove_marker(dots_, oldest);
    }
    // The line keeps every kept position, also after its dot has gone.
    path_layers::add_node(view_, line_, CHAMPLAIN_LOCATION(dot));
  }
  champlain_location_set_location(CHAMPLAIN_LOCATION(point_), lat, lon);
  champlain_location_set_location(CHAMPLAIN_LOCATION(icon_), lat, lon);
  clutter_actor_set_rotation_angle(actor(icon_), CLUTTER_Z_AXIS, heading);
}

void Craft::take_marker(Marker m) {
  // A reference to the slot, so that clearing it below lets special_wp() make a new label; an
  // empty slot means there is nothing to take.
  auto& label = marks_[static_cast<size_t>(m)];
  if (!label) return;
  ChamplainMarkerLayer* layer = m == Marker::HOME ? home_layer_ : dots_;
  map_images::release_later(label);
  champlain_marker_layer_remove_marker(layer, CHAMPLAIN_MARKER(label));
  label = nullptr;
}

void Craft::remove_special(uint32_t bits) {
  // Only the bits that specials_ returns are acted on. HOME has no branch here, so the home marker
  // stays until init_trail() or the destructor empties its layer.
  const uint32_t gone = specials_.remove(bits);
  if (gone & static_cast<uint32_t>(CraftRMIcon::PH)) take_marker(Marker::PH);
  if (gone & static_cast<uint32_t>(CraftRMIcon::RTH)) take_marker(Marker::RTH);
  if (gone & static_cast<uint32_t>(CraftRMIcon::WP)) take_marker(Marker::WP);
}

void Craft::special_wp(CraftSpecial kind, double lat, double lon) {
  const auto change = specials_.special(kind);
  if (change.remove & static_cast<uint32_t>(CraftRMIcon::PH)) take_marker(Marker::PH);
  if (change.remove & static_cast<uint32_t>(CraftRMIcon::RTH)) take_marker(Marker::RTH);
  if (change.remove & static_cast<uint32_t>(CraftRMIcon::WP)) take_marker(Marker::WP);
  // A change may only remove markers and place none.
  if (!change.place) return;
  auto& label = marks_[static_cast<size_t>(*change.place)];
  // A marker that already exists is moved, not made again, so there is at most one label for each
  // kind.
  if (!label) {
    const auto look = craft_trail::look(*change.place);
    ClutterColor bg = cc(look.background);
    ClutterColor black = kBlack;
    label = CHAMPLAIN_LABEL(champlain_label_new_with_text(look.text, "Sans 10", &black, &bg));
    champlain_label_set_alignment(label, PANGO_ALIGN_RIGHT);
    champlain_marker_layer_add_marker(*change.place == Marker::HOME ? home_layer_ : dots_,
                                      CHAMPLAIN_MARKER(label));
  }
  champlain_location_set_location(CHAMPLAIN_LOCATION(label), lat, lon);
}

void Craft::init_trail() {
  if (!trail_) return;
  empty_layer(home_layer_);
  empty_layer(dots_);
  path_layers::clear(line_);
  // These pointers carry no reference, and the layers have just let the markers go; left in place
  // they would be used after release.
  kept_dots_.clear();
  policy_.reset();
  specials_.forget();
  marks_.fill(nullptr);
  clutter_actor_hide(actor(point_));
}

void Craft::park() {
  // The spot 40 pixels from the view's left and top edges is turned into a coordinate now, so the
  // parked icon moves with the map when it is panned later.
  const double lat = champlain_view_y_to_latitude(view_, 40);
  const double lon = champlain_view_x_to_longitude(view_, 40);
  champlain_location_set_location(CHAMPLAIN_LOCATION(icon_), lat, lon);
  clutter_actor_set_rotation_angle(actor(icon_), CLUTTER_Z_AXIS, 0);
  init_trail();
}

geo::Position Craft::get_pos() const {
  // Read from the icon, so after park() this is the parking spot and not the last fix.
  return {champlain_location_get_latitude(CHAMPLAIN_LOCATION(icon_)),
          champlain_location_get_longitude(CHAMPLAIN_LOCATION(icon_))};
}

void Craft::adjust_z_order() {
  if (z_layer_) adjust_z_order(z_layer_);
}

void Craft::adjust_z_order(ChamplainLayer* l) {
  ClutterActor* parent = clutter_actor_get_parent(actor(l));
  if (!parent) return;
  // Each call puts the layer directly above that sibling, so the dots, which lie over the line,
  // come last; the other way round it would end up between line and dots. Layers off the map have
  // a different parent or none and are skipped.
  for (void* below : {static_cast<void*>(line_), static_cast<void*>(dots_)})
    if (clutter_actor_get_parent(actor(below)) == parent)
      clutter_actor_set_child_above_sibling(parent, actor(l), actor(below));
}

}  // namespace gui
