// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/fake_home.hpp"

#include <cstdio>

#include "core/editor/ev_cache.hpp"
#include "gui/map/map_images.hpp"

namespace gui {

namespace {

// Keeps a marker label, its hover label and state_ in step. set_fake_home() moves the marker,
// shown or not, and has the cache update the elevation that on_enter() later reads;
// show_fake_home() puts the marker in the layer or takes it out. A drag runs the other way, from
// the marker into state_ and then to the listeners.
ClutterColor kBackground{140, 67, 67, 160};
ClutterColor kWhite{255, 255, 255, 255};

}  // namespace

FakeHome::FakeHome(ChamplainMarkerLayer* layer)
    : layer_(CHAMPLAIN_MARKER_LAYER(g_object_ref(layer))),
      homep_(CHAMPLAIN_LABEL(g_object_ref_sink(
          champlain_label_new_with_text("⏏", "Sans 10", &kWhite, &kBackground)))) {
  champlain_label_set_alignment(homep_, PANGO_ALIGN_RIGHT);
  g_signal_connect(homep_, "enter-event", G_CALLBACK(on_enter), this);
  g_signal_connect(homep_, "leave-event", G_CALLBACK(on_leave), this);
  g_signal_connect(homep_, "drag-motion", G_CALLBACK(on_drag_motion), this);
}

FakeHome::~FakeHome() {
  // The layer or a pending release may keep the label alive a little longer, so the handlers that
  // carry this pointer are cut first.
  g_signal_handlers_disconnect_by_data(homep_, this);
  remove_hover();
  if (clutter_actor_get_parent(CLUTTER_ACTOR(homep_)) == CLUTTER_ACTOR(layer_)) {
    map_images::release_later(homep_);
    champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(homep_));
  }
  g_object_unref(homep_);
  g_object_unref(layer_);
}

void FakeHome::set_fake_home(double lat, double lon) {
  state_.set(lat, lon);
  champlain_location_set_location(CHAMPLAIN_LOCATION(homep_), lat, lon);
  EvCache::update_single_elevation(EvCache::HOME, lat, lon);
}

void FakeHome::show_fake_home(bool show) {
  // A repeated show or hide ends here, so the marker is never added to the layer twice.
  if (!state_.show(show)) return;
  auto* m = CHAMPLAIN_MARKER(homep_);
  if (show) {
    champlain_marker_layer_add_marker(layer_, m);
    // After the add: the layer sets selectable from its own selection mode.
    champlain_marker_set_draggable(m, TRUE);
    champlain_marker_set_selectable(m, TRUE);
    clutter_actor_set_reactive(CLUTTER_ACTOR(homep_), TRUE);
    // With no sibling given, the layer is raised above all the other children of its parent.
    if (ClutterActor* parent = clutter_actor_get_parent(CLUTTER_ACTOR(layer_)))
      clutter_actor_set_child_above_sibling(parent, CLUTTER_ACTOR(layer_), nullptr);
  } else {
    // The marker can vanish under the pointer, so the hover label is not left to a leave event.
    remove_hover();
    champlain_marker_layer_remove_marker(layer_, m);
  }
}

gboolean FakeHome::on_enter(ClutterActor*, ClutterEvent*, gpointer data) {
  auto* self = static_cast<FakeHome*>(data);
  int elev = 0;
  // One label at a time, and none while the cache has no elevation for home; an elevation of 123
  // reads "123m".
  if (self->homept_ == nullptr && EvCache::get_elev(EvCache::HOME, elev)) {
    char text[32];
    std::snprintf(text, sizeof text, "%dm", elev);
    auto* l = champlain_label_new_with_text(text, "Sans 10", nullptr, &kBackground);
    clutter_actor_set_opacity(l, 200);
    // Relative to the marker, whose child the label becomes, so it follows the marker without
    // further calls.
    clutter_actor_set_position(l, 30, 10);
    self->homept_ = CLUTTER_ACTOR(g_object_ref_sink(l));
    clutter_actor_add_child(CLUTTER_ACTOR(self->homep_), self->homept_);
  }
  // FALSE lets the event go on to other handlers.
  return FALSE;
}

gboolean FakeHome::on_leave(ClutterActor*, ClutterEvent*, gpointer data) {
  static_cast<FakeHome*>(data)->remove_hover();
  return FALSE;
}

void FakeHome::on_drag_motion(ChamplainMarker* m, gdouble, gdouble, ClutterEvent*, gpointer data) {
  auto* self = static_cast<FakeHome*>(data);
  // The elevation shown belongs to the place the marker is leaving.
  self->remove_hover();
  const double lat = champlain_location_get_latitude(CHAMPLAIN_LOCATION(m));
  const double lon = champlain_location_get_longitude(CHAMPLAIN_LOCATION(m));
  // Stored before the signal, so a listener that asks for the position gets the new one.
  self->state_.drag_to(lat, lon);
  self->fake_move_.emit(lat, lon);
}

void FakeHome::remove_hover() {
  if (homept_ == nullptr) return;
  map_images::release_later(homept_);
  if (clutter_actor_get_parent(homept_) != nullptr)
    clutter_actor_remove_child(clutter_actor_get_parent(homept_), homept_);
  // This is the reference on_enter() took, separate from the one the marker held as parent.
  g_object_unref(homept_);
  homept_ = nullptr;
}

}  // namespace gui
