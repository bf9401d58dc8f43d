// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/traffic_markers.hpp"

#include <glib.h>

#include <cstdio>
#include <string>

#include "base/pos_format.hpp"
#include "base/tovo_settings.hpp"
#include "base/units.hpp"
#include "core/radar/radar_rows.hpp"
#include "gui/map/map_images.hpp"

namespace gui {

namespace {

// Keeps one map marker for each traffic target, found through an index keyed by the target's id.
// An update makes the marker on first sight, then refreshes its plot copy, position, heading,
// opacity and, when the alert bits ask for it, its picture. Stale, hidden and remove calls act
// only on a marker that already exists. The hover handlers build the tip from the marker's plot
// copy, and one pointer tracks the single tip on the view. The index holds plain pointers, so a
// marker must leave the index and the layer together.
constexpr ClutterColor kWhite{255, 255, 255, 255};
constexpr ClutterColor kBlack{0, 0, 0, 255};
constexpr ClutterColor kNameBackground{64, 64, 64, 128};
constexpr const char* kNameActor = "irdr";

// False also when no settings object exists yet.
bool dms() { return tovo_conf && tovo_conf->get_dms(); }

// A peer's name as valid UTF-8, escaped for the label's markup.
std::string name_markup(const std::string& name) {
  // The repair comes first because g_markup_escape_text expects valid UTF-8; the -1 then relies on
  // the terminator of the repaired copy.
  gchar* valid = g_utf8_make_valid(name.c_str(), static_cast<gssize>(name.size()));
  gchar* escaped = g_markup_escape_text(valid, -1);
  std::string s = escaped;
  g_free(escaped);
  g_free(valid);
  return s;
}

std::string tip_text(const RadarPlot& p) {
  char buf[512];
  // The temporary strings live until the whole call ends, so their c_str() pointers hold while
  // snprintf reads them. Text beyond 511 bytes is cut.
  std::snprintf(buf, sizeof buf, "  %s / %s \n  %s %s \n  %.0f %s %0.f %s %.0f°", p.name.c_str(),
                std::string(radar_rows::status_name(p.state)).c_str(),
                pos_format::lat(p.latitude, dms()).c_str(),
                pos_format::lon(p.longitude, dms()).c_str(), units::distance(p.altitude),
                units::distance_units().c_str(), units::speed(p.speed),
                units::speed_units().c_str(), double(p.heading));
  return buf;
}

// Relies on create() giving the tip its text actor as the only child.
ClutterActor* tip_text_actor(ClutterActor* tip) { return clutter_actor_get_first_child(tip); }

}  // namespace

struct TrafficMarkers::Handlers {
  static gboolean enter(ClutterActor* a, ClutterEvent* e, gpointer data) {
    auto* self = static_cast<TrafficMarkers*>(data);
    auto* m = TOVO_LABEL(a);
    if (!m->tip || !m->plot) return FALSE;
    // The old tip goes before shown_tip_ is overwritten, or nothing would remember to take it off
    // the view.
    self->hide_tip();
    clutter_text_set_text(CLUTTER_TEXT(tip_text_actor(m->tip)), tip_text(*m->plot).c_str());
    float x = 0, y = 0, vx = 0, vy = 0;
    clutter_event_get_coords(e, &x, &y);
    // Event coordinates are relative to the stage but the tip is a child of the view, so the
    // view's own offset is subtracted: a pointer at x 500 with the view at 120 puts the tip at
    // 380.
    clutter_actor_get_transformed_position(CLUTTER_ACTOR(self->view_), &vx, &vy);
    clutter_actor_set_position(m->tip, x - vx, y - vy);
    clutter_actor_add_child(CLUTTER_ACTOR(self->view_), m->tip);
    self->shown_tip_ = m->tip;
    return FALSE;
  }
  static gboolean leave(ClutterActor* a, ClutterEvent*, gpointer data) {
    auto* self = static_cast<TrafficMarkers*>(data);
    // Entering another marker may already have replaced the tip, and a late leave must not take
    // that one away.
    if (TOVO_LABEL(a)->tip == self->shown_tip_) self->hide_tip();
    return FALSE;
  }
};

TrafficMarkers::TrafficMarkers(ChamplainView* view, ChamplainMarkerLayer* layer, int icon_size)
    : view_(CHAMPLAIN_VIEW(g_object_ref(view))),
      layer_(CHAMPLAIN_MARKER_LAYER(g_object_ref(layer))) {
  inav_ = map_images::load_content("inav-radar.svg", icon_size, icon_size);
  plane_ = map_images::load_content("plane100.svg", icon_size, icon_size);
  alert_ = map_images::load_content("plane100red.svg", icon_size, icon_size);
  image_w_ = image_h_ = static_cast<float>(icon_size);
}

TrafficMarkers::~TrafficMarkers() {
  hide_tip();
  for (auto& [id, m] : index_) {
    if (m->name_label && clutter_actor_get_parent(m->name_label))
      champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(m->name_label));
    champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(m));
  }
  index_.clear();
  for (auto* c : {inav_, plane_, alert_})
    if (c) g_object_unref(c);
  g_object_unref(layer_);
  g_object_unref(view_);
}

void TrafficMarkers::hide_tip() {
  // Removal does not destroy the tip, since the marker keeps the reference taken in create(), so
  // the next hover can show it again.
  if (shown_tip_ && clutter_actor_get_parent(shown_tip_))
    clutter_actor_remove_child(clutter_actor_get_parent(shown_tip_), shown_tip_);
  shown_tip_ = nullptr;
}

void TrafficMarkers::set_image(TOVOLabel* m, ClutterContent* image) {
  ClutterActor* a = champlain_label_get_image(CHAMPLAIN_LABEL(m));
  if (a && image) clutter_actor_set_content(a, image);
}

int TrafficMarkers::image_kind(const TOVOLabel* m) const {
  ClutterActor* a = champlain_label_get_image(CHAMPLAIN_LABEL(const_cast<TOVOLabel*>(m)));
  ClutterContent* c = a ? clutter_actor_get_content(a) : nullptr;
  if (!c) return -1;
  // Comparing pointers is enough because markers share these three content objects.
  return c == inav_ ? 0 : c == plane_ ? 1 : c == alert_ ? 2 : -1;
}

TOVOLabel* TrafficMarkers::find(const RadarPlot& r) const {
  auto it = index_.find(r.id);
  return it == index_.end() ? nullptr : it->second;
}

TOVOLabel* TrafficMarkers::create(const RadarPlot& r) {
  // The source decides first, so a radar node keeps its own picture whatever its alert bits say.
  // For the others bit 1 chooses the red picture.
  ClutterContent* image = r.source == RadarPlot::SOURCE_INAV    ? inav_
                          : (static_cast<uint8_t>(r.alert) & 1) ? alert_
                                                                : plane_;
  ClutterActor* picture = clutter_actor_new();
  clutter_actor_set_size(picture, image_w_, image_h_);
  if (image) clutter_actor_set_content(picture, image);
  TOVOLabel* m = tovo_label_new_with_image(picture);
  auto* a = CLUTTER_ACTOR(m);
  // Rotation in update() then turns the picture about its centre and not about a corner.
  clutter_actor_set_pivot_point(a, 0.5f, 0.5f);
  champlain_label_set_draw_background(CHAMPLAIN_LABEL(m), FALSE);
  clutter_actor_set_reactive(a, TRUE);
  champlain_marker_set_selectable(CHAMPLAIN_MARKER(m), FALSE);
  champlain_marker_set_draggable(CHAMPLAIN_MARKER(m), FALSE);

  ClutterActor* tip = clutter_actor_new();
  ClutterActor* text = clutter_text_new_full("Sans 9", "", &kWhite);
  clutter_actor_set_background_color(text, &kBlack);
  clutter_actor_add_child(tip, text);
  m->tip = CLUTTER_ACTOR(g_object_ref_sink(tip));
  g_signal_connect(a, "enter-event", G_CALLBACK(Handlers::enter), this);
  g_signal_connect(a, "leave-event", G_CALLBACK(Handlers::leave), this);

  // The name is a marker of its own, so it stays upright while the picture turns; update() has to
  // move and show it separately.
  if (r.source == RadarPlot::SOURCE_INAV) {
    TOVOLabel* n = tovo_label_new_with_text(nullptr, "Sans 9", nullptr, &kNameBackground);
    champlain_label_set_use_markup(CHAMPLAIN_LABEL(n), TRUE);
    champlain_label_set_text(CHAMPLAIN_LABEL(n), name_markup(r.name).c_str());
    champlain_location_set_location(CHAMPLAIN_LOCATION(n), r.latitude, r.longitude);
    clutter_actor_set_name(CLUTTER_ACTOR(n), kNameActor);
    m->name_label = CLUTTER_ACTOR(g_object_ref_sink(n));
    champlain_marker_layer_add_marker(layer_, CHAMPLAIN_MARKER(n));
  }
  champlain_marker_layer_add_marker(layer_, CHAMPLAIN_MARKER(m));
  index_[r.id] = m;
  return m;
}

void TrafficMarkers::update(RadarPlot& r) {
  TOVOLabel* m = find(r);
  if (!m) m = create(r);
  auto* a = CLUTTER_ACTOR(m);
  clutter_actor_set_opacity(a, 200);
  // A hidden target that reports again is back on the map.
  clutter_actor_show(a);
  if (m->name_label) clutter_actor_show(m->name_label);
  delete m->plot;
  // The marker keeps its own copy, so a hover can read the last values without reaching into the
  // caller's data.
  m->plot = new RadarPlot(r);
  // The actor's name remembers the last target name, so the label text is rebuilt only on a
  // change. A new marker has none yet and takes this branch.
  const char* shown = clutter_actor_get_name(a);
  if (!shown || r.name != shown) {
    clutter_actor_set_name(a, r.name.c_str());
    if (m->name_label)
      champlain_label_set_text(CHAMPLAIN_LABEL(m->name_label), name_markup(r.name).c_str());
  }
  champlain_location_set_location(CHAMPLAIN_LOCATION(m), r.latitude, r.longitude);
  const auto alert = static_cast<uint8_t>(r.alert);
  // Bit 2 marks a pending picture change. Alert 3 shows red and leaves 1 in the caller's plot;
  // alert 2 restores the aircraft picture and leaves 0. Without bit 2 the picture stays as it is,
  // and radar nodes keep the bit.
  if (r.source != RadarPlot::SOURCE_INAV && (alert & 2)) {
    if (alert & 1)
      set_image(m, alert_);
    else if (alert == 2)
      set_image(m, plane_);
    r.alert = static_cast<RadarAlert>(alert & ~2);
  }
  if (m->name_label)
    champlain_location_set_location(CHAMPLAIN_LOCATION(m->name_label), r.latitude, r.longitude);
  clutter_actor_set_rotation_angle(a, CLUTTER_Z_AXIS, r.heading);
}

// Dims the marker to half the opacity update() gives, until the next update restores it. A tip
// already open keeps its old text, which is written only on entering the marker.
void TrafficMarkers::set_stale(const RadarPlot& r) {
  TOVOLabel* m = find(r);
  if (!m) return;
  delete m->plot;
  m->plot = new RadarPlot(r);
  clutter_actor_set_opacity(CLUTTER_ACTOR(m), 100);
}

// The marker stays in the index and the layer, so a later update() shows the same one again.
void TrafficMarkers::set_hidden(const RadarPlot& r) {
  TOVOLabel* m = find(r);
  if (!m) return;
  delete m->plot;
  m->plot = new RadarPlot(r);
  if (m->tip == shown_tip_) hide_tip();
  clutter_actor_hide(CLUTTER_ACTOR(m));
  if (m->name_label) clutter_actor_hide(m->name_label);
}

void TrafficMarkers::remove(const RadarPlot& r) {
  auto it = index_.find(r.id);
  if (it == index_.end()) return;
  // Copied out first, because erasing the entry invalidates the iterator.
  TOVOLabel* m = it->second;
  index_.erase(it);
  // A tip left on the view would stay there with nothing under it to take it away.
  if (m->tip == shown_tip_) hide_tip();
  // Released once the map's pending redraw, which may still reach them, has run.
  if (m->name_label) {
    map_images::release_later(m->name_label);
    champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(m->name_label));
  }
  // Scheduled before the removal, which drops the layer's reference; the index holds none of its
  // own to keep the marker alive.
  map_images::release_later(m);
  champlain_marker_layer_remove_marker(layer_, CHAMPLAIN_MARKER(m));
}

// Switches the layer as a whole. Targets hidden one by one stay hidden when it is shown again.
void TrafficMarkers::set_layer_visible(bool visible) {
  if (visible)
    clutter_actor_show(CLUTTER_ACTOR(layer_));
  else
    clutter_actor_hide(CLUTTER_ACTOR(layer_));
}

}  // namespace gui
