// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/measure_layer.hpp"

#include <utility>

#include "core/overlays/measure_path.hpp"
#include "gui/map/map_images.hpp"
#include "gui/map/map_layers.hpp"
#include "gui/map/tovo_label.hpp"

namespace gui {

namespace {

constexpr ClutterColor kLine{15, 15, 15, 160};

}  // namespace

std::unique_ptr<MeasureLayer> MeasureLayer::create(Gtk::Window* parent, ChamplainView* view) {
  if (!parent) {
    g_warning("%s: assertion '%s' failed", "measure_layer_new", "w != NULL");
    return nullptr;
  }
  if (!view) {
    g_warning("%s: assertion '%s' failed", "measure_layer_new", "view != NULL");
    return nullptr;
  }
  return std::unique_ptr<MeasureLayer>(new MeasureLayer(*parent, view));
}

MeasureLayer::MeasureLayer(Gtk::Window& parent, ChamplainView* view)
    : parent_(parent),
      view_(CHAMPLAIN_VIEW(g_object_ref(view))),
      line_(CHAMPLAIN_PATH_LAYER(g_object_ref_sink(champlain_path_layer_new()))),
      points_(CHAMPLAIN_MARKER_LAYER(g_object_ref_sink(champlain_marker_layer_new()))) {
  champlain_path_layer_set_stroke_color(line_, &kLine);
  champlain_path_layer_set_stroke_width(line_, 2);
  // Taken on the way down at the map's stage: the view is not reactive, so it is never
  // handed a release, and the map's own scrolling keeps the release from bubbling up.
  stage_ = clutter_actor_get_stage(CLUTTER_ACTOR(view_));
  if (stage_) {
    g_object_ref(stage_);
    release_handler_ = g_signal_connect(stage_, "captured-event", G_CALLBACK(on_release), this);
  }
}

MeasureLayer::~MeasureLayer() {
  if (stage_) {
    g_signal_handler_disconnect(stage_, release_handler_);
    g_object_unref(stage_);
  }
  closing_.disconnect();
  dialog_.reset();
  clear();
  g_object_unref(points_);
  g_object_unref(line_);
  g_object_unref(view_);
}

bool MeasureLayer::on_map() const {
  return clutter_actor_get_parent(CLUTTER_ACTOR(line_)) != nullptr;
}

size_t MeasureLayer::node_count() const {
  GList* n = champlain_path_layer_get_nodes(line_);
  const size_t c = g_list_length(n);
  g_list_free(n);
  return c;
}

gboolean MeasureLayer::on_release(ClutterActor*, ClutterEvent* e, gpointer data) {
  auto* self = static_cast<MeasureLayer*>(data);
  const ClutterEventType type = clutter_event_type(e);
  if (type == CLUTTER_BUTTON_PRESS) self->pressed_ = clutter_event_get_button(e);
  if (!self->active_ || type != CLUTTER_BUTTON_RELEASE) return FALSE;
  // Only the release of a press seen here: the toolkit adds releases of its own when a
  // window (the result dialog) appears under the pointer.
  const unsigned pressed = std::exchange(self->pressed_, 0u);
  if (pressed != clutter_event_get_button(e)) return FALSE;
  // Only releases on the map count, and the end of a marker's drag (a measuring point
  // moved) is not a new point.
  bool on_view = false;
  for (ClutterActor* a = clutter_event_get_source(e); a; a = clutter_actor_get_parent(a)) {
    if (CHAMPLAIN_IS_MARKER(a)) return FALSE;
    if (a == CLUTTER_ACTOR(self->view_)) on_view = true;
  }
  if (!on_view) return FALSE;
  const unsigned button = clutter_event_get_button(e);
  if (button == 1) {
    float x = 0, y = 0, vx = 0, vy = 0;
    clutter_event_get_coords(e, &x, &y);
    clutter_actor_transform_stage_point(CLUTTER_ACTOR(self->view_), x, y, &vx, &vy);
    self->add(champlain_view_y_to_latitude(self->view_, vy),
              champlain_view_x_to_longitude(self->view_, vx));
  } else if (button == 2) {
    self->popup();
  }
  return FALSE;
}

void MeasureLayer::toggle_state(int x, int y) {
  if (active_) {
    popup();
    return;
  }
  active_ = true;
  if (!on_map()) {
    champlain_view_add_layer(view_, CHAMPLAIN_LAYER(line_));
    champlain_view_add_layer(view_, CHAMPLAIN_LAYER(points_));
  }
  add(champlain_view_y_to_latitude(view_, y), champlain_view_x_to_longitude(view_, x));
}

void MeasureLayer::add(double lat, double lon) {
  ClutterActor* image = map_images::load_actor("dist.svg", 20, 20);
  ChamplainMarker* m = nullptr;
  if (image) {
    TOVOLabel* l = tovo_label_new_with_image(image);
    champlain_label_set_draw_background(CHAMPLAIN_LABEL(l), FALSE);
    clutter_actor_set_pivot_point(CLUTTER_ACTOR(l), 0.5f, 0.5f);
    m = CHAMPLAIN_MARKER(l);
  } else {
    m = CHAMPLAIN_MARKER(champlain_point_new());
    champlain_point_set_color(CHAMPLAIN_POINT(m), &kLine);
  }
  champlain_marker_set_draggable(m, TRUE);
  champlain_location_set_location(CHAMPLAIN_LOCATION(m), lat, lon);
  champlain_marker_layer_add_marker(points_, m);
  champlain_path_layer_add_node(line_, CHAMPLAIN_LOCATION(m));
}

double MeasureLayer::calc_distance() {
  std::vector<geo::Position> points;
  GList* nodes = champlain_path_layer_get_nodes(line_);
  for (GList* n = nodes; n; n = n->next) {
    auto* l = CHAMPLAIN_LOCATION(n->data);
    points.push_back({champlain_location_get_latitude(l), champlain_location_get_longitude(l)});
  }
  g_list_free(nodes);
  total_ = measure_path::total_nm(points);
  return total_;
}

void MeasureLayer::popup() {
  dialog_ = std::make_unique<Gtk::Dialog>("Measurement", parent_);
  dialog_->add_button("Continue", Gtk::RESPONSE_OK);
  dialog_->add_button("Close", Gtk::RESPONSE_CLOSE);
  dialog_->set_position(Gtk::WIN_POS_MOUSE);
  dialog_->set_keep_above(true);
  calc_distance();
  auto* label = Gtk::make_managed<Gtk::Label>(measure_path::result_text(total_));
  dialog_->get_content_area()->pack_start(*label, true, true);
  dialog_->signal_response().connect([this](int response) {
    if (response == Gtk::RESPONSE_CLOSE) {
      // The measurement ends with its line: a new start measures a new path.
      active_ = false;
      clear();
    } else if (response != Gtk::RESPONSE_OK && !active_) {
      clear();
    }
    // Closed from an idle: the dialog is still inside its own signal now.
    Gtk::Dialog* answered = dialog_.get();
    closing_ = Glib::signal_idle().connect([this, answered] {
      if (dialog_.get() == answered) dialog_.reset();
      return false;
    });
  });
  dialog_->show_all();
}

void MeasureLayer::clear() {
  champlain_path_layer_remove_all(line_);
  GList* markers = champlain_marker_layer_get_markers(points_);
  for (GList* m = markers; m; m = m->next) map_images::release_later(m->data);
  g_list_free(markers);
  champlain_marker_layer_remove_all(points_);
  if (on_map()) {
    for (void* l : {static_cast<void*>(points_), static_cast<void*>(line_)})
      map_layers::drop(view_, CHAMPLAIN_LAYER(l));
  }
}

}  // namespace gui
