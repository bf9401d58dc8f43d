// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/gcs_icon.hpp"

#include "base/tovo_settings.hpp"
#include "gui/map/map_images.hpp"

namespace gui {

// Keeps the ground station's position in the map label itself: drags, the follower and
// set_location() all move that label, and get_location() reads it back while it is shown. create()
// makes the icon first and then the follower, whose callback needs it. default_location() gives a
// starting place to an icon that has none yet.
std::unique_ptr<GCSIcon> GCSIcon::create(ChamplainMarkerLayer* layer, Timers& timers,
                                         uint16_t port) {
  const int size = tovo_conf ? tovo_conf->get_misciconsize() : 32;
  ClutterActor* image = map_images::load_actor("gcs.svg", size, size);
  if (!image || !layer) return nullptr;
  auto* icon = CHAMPLAIN_LABEL(champlain_label_new_with_image(image));
  std::unique_ptr<GCSIcon> g(new GCSIcon(layer, icon));
  const std::string host = tovo_conf ? tovo_conf->get_gpsdhost().value_or("") : std::string();
  // The plain pointer stays valid when the unique_ptr is handed to the caller, as the object
  // itself does not move, and the follower that holds it is owned by that object.
  GCSIcon* self = g.get();
  g->follower_ = std::make_unique<GcsFollower>(
      timers, host, [self](double lat, double lon) { self->set_location(lat, lon); }, port);
  return g;
}

GCSIcon::GCSIcon(ChamplainMarkerLayer* layer, ChamplainLabel* icon)
    : layer_(CHAMPLAIN_MARKER_LAYER(g_object_ref(layer))),
      icon_(CHAMPLAIN_LABEL(g_object_ref_sink(icon))) {
  auto* a = CLUTTER_ACTOR(icon_);
  clutter_actor_set_pivot_point(a, 0.5f, 0.5f);
  champlain_label_set_draw_background(icon_, FALSE);
  champlain_marker_set_selectable(CHAMPLAIN_MARKER(icon_), FALSE);
  champlain_marker_set_draggable(CHAMPLAIN_MARKER(icon_), TRUE);
  clutter_actor_set_reactive(a, TRUE);
  clutter_actor_set_opacity(a, 200);
  champlain_location_set_location(CHAMPLAIN_LOCATION(icon_), 0.0, 0.0);
  champlain_marker_layer_add_marker(layer_, CHAMPLAIN_MARKER(icon_));
  // Clutter shows a child by default when it gets a parent, so without this the icon would be on
  // the map from the start.
  clutter_actor_hide(a);
}

GCSIcon::~GCSIcon() {
  // Goes first, because its callback moves icon_, which is released below.
  follower_.reset();
  if (clutter_actor_get_parent(CLUTTER_ACTOR(icon_)) == CLUTTER_ACTOR(layer_)) {
    map_images::release_later(icon_);
    champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(icon_));
  }
  g_object_unref(icon_);
  g_object_unref(layer_);
}

void GCSIcon::set_visible(bool visible) {
  // A hidden icon stays in the layer and keeps its location, so set_location() still moves it and
  // showing it again needs no new position.
  if (visible)
    clutter_actor_show(CLUTTER_ACTOR(icon_));
  else
    clutter_actor_hide(CLUTTER_ACTOR(icon_));
}

void GCSIcon::set_location(double lat, double lon) {
  champlain_location_set_location(CHAMPLAIN_LOCATION(icon_), lat, lon);
}

void GCSIcon::default_location(double lat, double lon) {
  auto* l = CHAMPLAIN_LOCATION(icon_);
  if (GcsFollower::takes_default(champlain_location_get_latitude(l),
                                 champlain_location_get_longitude(l)))
    set_location(lat, lon);
}

bool GCSIcon::get_location(double& lat, double& lon) const {
  if (!clutter_actor_is_visible(CLUTTER_ACTOR(icon_))) {
    // One degree beyond the valid ranges of -90 and -180, so the pair cannot be taken for a real
    // place.
    lat = -91;
    lon = -181;
    return false;
  }
  lat = champlain_location_get_latitude(CHAMPLAIN_LOCATION(icon_));
  lon = champlain_location_get_longitude(CHAMPLAIN_LOCATION(icon_));
  return true;
}

std::optional<geo::Position> GCSIcon::get_location() const {
  double lat = 0, lon = 0;
  // Hidden becomes an empty result here, so the out-of-range pair never reaches callers of this
  // form.
  if (!get_location(lat, lon)) return std::nullopt;
  return geo::Position{lat, lon};
}

}  // namespace gui
