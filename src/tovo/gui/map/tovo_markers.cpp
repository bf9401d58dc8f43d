// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/map/tovo_markers.hpp"

#include <cstdio>

#include "base/tovo_log.hpp"
#include "base/tovo_settings.hpp"
#include "core/editor/shape_dialog.hpp"
#include "gui/map/map_layers.hpp"
#include "gui/map/path_layers.hpp"
#include "gui/mission_editor/list_box.hpp"

namespace gui {

namespace {

using marker_plan::Rgba;

// Draws the mission as labels joined by path layers, with the home legs, jump lines, rings,
// traffic and temporary points on layers beside them. add_list_store clears the map and rebuilds
// it from the list's rows as marker_plan lays down. After that, events on a label pass through
// Handlers to the signals and the list, and a drag reports the new position before distances and
// tip are worked out. Jump lines and rings share a pool of path layers that are emptied and hidden
// between uses, not destroyed.
ClutterColor cc(Rgba c) { return {c.r, c.g, c.b, c.a}; }

constexpr ClutterColor kBlack{0, 0, 0, 255};
constexpr ClutterColor kWhite{255, 255, 255, 255};

// The lengths travel inside the list's pointers, alternating drawn and skipped: {10, 5} draws 10
// and skips 5. An empty list gives a solid line. The list is only needed during the call.
void set_dash(ChamplainPathLayer* layer, std::initializer_list<unsigned> dash) {
  GList* list = nullptr;
  for (unsigned d : dash) list = g_list_append(list, GUINT_TO_POINTER(d));
  champlain_path_layer_set_dash(layer, list);
  g_list_free(list);
}

ChamplainPathLayer* path_layer(Rgba colour, double width) {
  ChamplainPathLayer* p = champlain_path_layer_new();
  const ClutterColor c = cc(colour);
  champlain_path_layer_set_stroke_color(p, &c);
  champlain_path_layer_set_stroke_width(p, width);
  return p;
}

ClutterActor* actor(void* layer) { return CLUTTER_ACTOR(layer); }

// The first and last node of a path layer, when it has two or more.
std::optional<std::pair<geo::Position, geo::Position>> ends(ChamplainPathLayer* p) {
  // The list is the caller's to free, but the nodes in it are not. With fewer than two nodes there
  // is no leg and the result is empty.
  GList* nodes = champlain_path_layer_get_nodes(p);
  std::optional<std::pair<geo::Position, geo::Position>> r;
  if (nodes && nodes->next) {
    auto* a = CHAMPLAIN_LOCATION(g_list_first(nodes)->data);
    auto* b = CHAMPLAIN_LOCATION(g_list_last(nodes)->data);
    r = std::pair{
        geo::Position{champlain_location_get_latitude(a), champlain_location_get_longitude(a)},
        geo::Position{champlain_location_get_latitude(b), champlain_location_get_longitude(b)}};
  }
  g_list_free(nodes);
  return r;
}

void drop(ChamplainView* view, void* layer) { map_layers::drop(view, CHAMPLAIN_LAYER(layer)); }

// The caller owns the reference and gives it back with forget. These points serve as positions for
// the path layers and are not put on a marker layer here.
ChamplainMarker* new_point() {
  auto* p = CHAMPLAIN_MARKER(champlain_point_new());
  g_object_ref_sink(p);
  return p;
}

// Clears the caller's pointer as well, because the members are tested for null to tell whether a
// point exists. Null is accepted.
void forget(ChamplainMarker*& m) {
  if (m) g_object_unref(m);
  m = nullptr;
}

}  // namespace

// The marker's event handlers; each returns false so that champlain's own handlers (the
// drag among them) still see the event.
struct TOVOMarkers::Handlers {
  // The tip that has just been shown has its redraw still to come, and a label off the stage
  // cannot redraw: it is hidden now and taken off once that redraw has run.
  static void take_tip_away(ClutterActor* marker, ClutterActor* tip) {
    clutter_actor_hide(tip);
    struct Tip {
      ClutterActor* marker;
      ClutterActor* tip;
    };
    // Both actors are held until the idle call is over, as a rebuild may remove the marker before
    // then.
    auto* t = new Tip{CLUTTER_ACTOR(g_object_ref(marker)), CLUTTER_ACTOR(g_object_ref(tip))};
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer p) -> gboolean {
          auto* t = static_cast<Tip*>(p);
          // The pointer may have left the marker meanwhile, in which case leave has already taken
          // the tip off.
          if (clutter_actor_get_parent(t->tip) == t->marker) {
            clutter_actor_remove_child(t->marker, t->tip);
            // Undoes the hide above, so the tip is visible when it is next added to the marker.
            clutter_actor_show(t->tip);
          }
          return G_SOURCE_REMOVE;
        },
        t,
        [](gpointer p) {
          // Runs when the source is removed, whether or not the tip still had to be taken off, so
          // the references are released in one place.
          auto* t = static_cast<Tip*>(p);
          g_object_unref(t->tip);
          g_object_unref(t->marker);
          delete t;
        });
  }
  // The captured event comes before the marker's ordinary button handling, so the selection is
  // reported before a drag can start.
  static gboolean captured(ClutterActor* a, ClutterEvent* e, gpointer data) {
    if (clutter_event_type(e) == CLUTTER_BUTTON_PRESS && clutter_event_get_button(e) == 1)
      static_cast<TOVOMarkers*>(data)->wp_selected_.emit(TOVO_LABEL(a)->no);
    return FALSE;
  }
  static gboolean pressed(ClutterActor* a, ClutterEvent* e, gpointer data) {
    auto* self = static_cast<TOVOMarkers*>(data);
    auto* m = TOVO_LABEL(a);
    // The menu is offered only while the markers are active. The list is told the waypoint number
    // and opens the menu itself.
    if (self->active_ && clutter_event_get_button(e) == 3) {
      if (m->tip && clutter_actor_get_parent(m->tip) == a) take_tip_away(a, m->tip);
      self->l_->set_popup_needed(m->no);
    }
    return FALSE;
  }
  static gboolean enter(ClutterActor* a, ClutterEvent*, gpointer data) {
    auto* m = TOVO_LABEL(a);
    // A tip that already has a parent is on show, and adding it twice would be an error. The text
    // is refreshed at each showing, since the list may have changed.
    if (m->tip && !clutter_actor_get_parent(m->tip)) {
      static_cast<TOVOMarkers*>(data)->set_tip_text(m);
      clutter_actor_add_child(a, m->tip);
      // The tip is a child of its marker, so the marker is raised above its siblings or they would
      // cover the tip.
      if (ClutterActor* parent = clutter_actor_get_parent(a))
        clutter_actor_set_child_above_sibling(parent, a, nullptr);
    }
    return FALSE;
  }
  static gboolean leave(ClutterActor* a, ClutterEvent*, gpointer) {
    auto* m = TOVO_LABEL(a);
    // The parent is checked because take_tip_away may have removed the tip already. The label's
    // own reference keeps the tip alive off the stage.
    if (m->tip && clutter_actor_get_parent(m->tip) == a) clutter_actor_remove_child(a, m->tip);
    return FALSE;
  }
  static void moved(ChamplainMarker* mk, gdouble, gdouble, ClutterEvent*, gpointer data) {
    auto* self = static_cast<TOVOMarkers*>(data);
    auto* m = TOVO_LABEL(mk);
    auto* loc = CHAMPLAIN_LOCATION(mk);
    // The last argument is false while the drag goes on and true from finished. It is emitted
    // first so that the distances and the tip are worked out after the listeners have the new
    // position.
    self->wp_moved_.emit(m->no, champlain_location_get_latitude(loc),
                         champlain_location_get_longitude(loc), false);
    self->calc_extra_distances();
    self->set_tip_text(m);
  }
  static void finished(ChamplainMarker* mk, ClutterEvent*, gpointer data) {
    auto* self = static_cast<TOVOMarkers*>(data);
    auto* m = TOVO_LABEL(mk);
    // The row is the one add_single_element stored; it is not the same as the waypoint number in
    // no.
    const auto row = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(mk), "tovo-row"));
    // When the drop turns an unassigned row into a waypoint, this label is given its new text and
    // colour here, without a rebuild of the whole map.
    if (self->l_->set_row_waypoint_if_unassigned(row)) {
      const auto g = marker_plan::text_for(MSPAction::WAYPOINT, std::to_string(m->no), false, false,
                                           false, false);
      const ClutterColor c = cc(g.colour);
      champlain_label_set_text(CHAMPLAIN_LABEL(mk), g.text.c_str());
      champlain_label_set_color(CHAMPLAIN_LABEL(mk), &c);
    }
    auto* loc = CHAMPLAIN_LOCATION(mk);
    self->wp_moved_.emit(m->no, champlain_location_get_latitude(loc),
                         champlain_location_get_longitude(loc), true);
    self->calc_extra_distances();
    self->set_tip_text(m);
  }
  // The marker before an RTH row takes the home leg's waypoint end with it.
  static void drag_rth(ChamplainMarker* mk, gdouble, gdouble, ClutterEvent*, gpointer data) {
    auto* self = static_cast<TOVOMarkers*>(data);
    auto* loc = CHAMPLAIN_LOCATION(mk);
    // There is no such point when the plan has no home leg. The path layer holds the same point as
    // its node, so moving it moves the line.
    if (self->rth_point_)
      champlain_location_set_location(CHAMPLAIN_LOCATION(self->rth_point_),
                                      champlain_location_get_latitude(loc),
                                      champlain_location_get_longitude(loc));
  }
};

// A missing argument gives a warning and a null result, so the caller has to check for it.
std::unique_ptr<TOVOMarkers> TOVOMarkers::create(ListBox* l, ChamplainView* view,
                                                 const char* ring_colour) {
  if (!l) {
    g_warning("%s: assertion '%s' failed", "tovo_markers_new", "l != NULL");
    return nullptr;
  }
  if (!view) {
    g_warning("%s: assertion '%s' failed", "tovo_markers_new", "view != NULL");
    return nullptr;
  }
  if (!ring_colour) {
    g_warning("%s: assertion '%s' failed", "tovo_markers_new", "colstr != NULL");
    return nullptr;
  }
  ClutterColor c{255, 255, 255, 96};
  clutter_color_from_string(&c, ring_colour);
  return std::unique_ptr<TOVOMarkers>(new TOVOMarkers(l, view, c));
}

// Holds a reference to the view for the whole lifetime, because the layers are dropped from it in
// the destructor.
TOVOMarkers::TOVOMarkers(ListBox* l, ChamplainView* view, const ClutterColor& ring_colour)
    : l_(l), view_(CHAMPLAIN_VIEW(g_object_ref(view))) {
  traffic_ = champlain_marker_layer_new();
  ring_layer_ = champlain_marker_layer_new();
  path_ = path_layer(marker_plan::kPathColour, 8);
  home_path_ = path_layer(marker_plan::kHomePathColour, 8);
  set_dash(home_path_, {10, 5});
  ipos_path_ = path_layer(marker_plan::kPathColour, 8);
  set_dash(ipos_path_, {10, 5});
  tmp_layer_ = champlain_marker_layer_new();
  markers_ = champlain_marker_layer_new();
  // Layers added later lie above earlier ones, so this order puts the traffic lowest and the
  // waypoint labels on top.
  for (void* layer :
       {static_cast<void*>(traffic_), static_cast<void*>(ring_layer_), static_cast<void*>(path_),
        static_cast<void*>(home_path_), static_cast<void*>(ipos_path_),
        static_cast<void*>(tmp_layer_), static_cast<void*>(markers_)})
    champlain_view_add_layer(view_, CHAMPLAIN_LAYER(layer));
  // The path layers have no nodes yet and start at rest. temp_mission_markers lends them the view
  // for a while, and remove_tmp_mission puts the hidden ones back to rest.
  for (auto* p : {path_, home_path_, ipos_path_}) path_layers::rest(p);
  traffic_markers_ = std::make_unique<TrafficMarkers>(
      view_, traffic_, tovo_conf ? tovo_conf->get_misciconsize() : 32);
  // A single ring point is made once and hidden; set_ring moves and shows it and clear_ring hides
  // it.
  ring_ = CHAMPLAIN_POINT(champlain_point_new_full(80, &ring_colour));
  champlain_marker_layer_add_marker(ring_layer_, CHAMPLAIN_MARKER(ring_));
  clutter_actor_hide(CLUTTER_ACTOR(ring_));
}

TOVOMarkers::~TOVOMarkers() {
  // Goes first, as it was given the view and the traffic layer, which is dropped below.
  traffic_markers_.reset();
  remove_all();
  remove_rings();
  negate_jpos();
  forget(home_point_);
  forget(rth_point_);
  forget(ipos_point_);
  for (void* layer : {static_cast<void*>(markers_), static_cast<void*>(tmp_layer_),
                      static_cast<void*>(ring_layer_), static_cast<void*>(traffic_)})
    drop(view_, layer);
  // The path layers go too, spares included. Left on the view, their redraw (pending from
  // the emptying above) ran once the view had lost its map source, which the map library
  // reports as a critical error; a layer that has forgotten the view redraws nothing.
  for (auto* p : {path_, home_path_, ipos_path_}) spare_line(p);
  // By now the pool holds the old jump lines and rings as well as the three path layers, so this
  // one loop drops them all.
  for (auto* l : spares_) drop(view_, l);
  spares_.clear();
  // The list may be connected to another markers object by now, and that connection must stay.
  if (l_->connected_markers() == this) l_->connect_markers(nullptr);
  g_object_unref(view_);
}

void TOVOMarkers::set_tip_text(TOVOLabel* m) {
  // A number for which the list has no tip is labelled "RTH".
  if (!m->tip) return;
  const auto tip = l_->get_marker_tip(m->no);
  champlain_label_set_text(CHAMPLAIN_LABEL(m->tip), tip ? tip->c_str() : "RTH");
}

// Makes the label for one row, with its tip and handlers, and adds it to the markers layer and, if
// the plan says so, to the path. A row past the end gives a warning and null.
TOVOLabel* TOVOMarkers::add_single_element(size_t row, bool no_path) {
  const auto rows = l_->rows();
  if (row >= rows.size()) {
    g_warning("%s: assertion '%s' failed", "tovo_markers_add_single_element", "iter != NULL");
    return nullptr;
  }
  const auto plan = marker_plan::single(rows, row, no_path, rth_lands_);
  const ClutterColor bg = cc(plan.glyph.colour);
  TOVOLabel* m = tovo_label_new_with_text(plan.glyph.text.c_str(), "Sans 10", &kBlack, &bg);
  auto* cm = CHAMPLAIN_MARKER(m);
  champlain_label_set_alignment(CHAMPLAIN_LABEL(m), PANGO_ALIGN_RIGHT);
  m->no = plan.no;
  // Kept for finished, which needs the row while the label itself only carries the number.
  g_object_set_data(G_OBJECT(m), "tovo-row", GSIZE_TO_POINTER(row));
  champlain_location_set_location(CHAMPLAIN_LOCATION(m), rows[row].lat, rows[row].lon);
  champlain_marker_set_draggable(cm, plan.draggable);
  champlain_marker_set_selectable(cm, TRUE);
  clutter_actor_set_reactive(CLUTTER_ACTOR(m), TRUE);
  if (plan.on_path) path_layers::add_node(view_, path_, CHAMPLAIN_LOCATION(m));

  char tiptext[32];
  // A placeholder such as "__WP3__", replaced by set_tip_text before the tip is first shown. The
  // longest int takes 11 characters, so the text needs at most 18 bytes of the 32.
  std::snprintf(tiptext, sizeof tiptext, "__WP%d__", plan.no);
  const ClutterColor tipbg = cc(marker_plan::kTipColour);
  TOVOLabel* tip = tovo_label_new_with_text(tiptext, "Sans 9", &kWhite, &tipbg);
  // Turns the floating reference into an owned one. Without it the tip would be destroyed the
  // first time leave takes it off the marker.
  g_object_ref_sink(tip);
  clutter_actor_set_opacity(CLUTTER_ACTOR(tip), 255);
  clutter_actor_set_position(CLUTTER_ACTOR(tip), 40, 5);
  // The tip lies over part of its marker: presses there are the marker's, so a drag can
  // start anywhere on it.
  clutter_actor_set_reactive(CLUTTER_ACTOR(tip), FALSE);
  // The reference passes to the label, whose finalize releases it.
  m->tip = CLUTTER_ACTOR(tip);

  g_signal_connect(m, "captured-event", G_CALLBACK(Handlers::captured), this);
  g_signal_connect(m, "button-press-event", G_CALLBACK(Handlers::pressed), this);
  g_signal_connect(m, "enter-event", G_CALLBACK(Handlers::enter), this);
  g_signal_connect(m, "leave-event", G_CALLBACK(Handlers::leave), this);
  g_signal_connect(m, "drag-motion", G_CALLBACK(Handlers::moved), this);
  g_signal_connect(m, "drag-finish", G_CALLBACK(Handlers::finished), this);
  champlain_marker_layer_add_marker(markers_, cm);
  // Overrides the plan's choice above: while the markers are inactive, no new label may be
  // dragged.
  if (!active_) champlain_marker_set_draggable(cm, FALSE);
  return m;
}

void TOVOMarkers::remove_all() {
  path_layers::remove_all(path_);
  path_layers::remove_all(home_path_);
  path_layers::remove_all(ipos_path_);
  // The jump lines have the labels as their nodes, so they are emptied before the labels go.
  negate_jpos();
  // A label redraws from an idle call after each change, and that call outlives a label
  // destroyed meanwhile: the removed markers are let go only after it has run.
  auto* removed = new std::vector<gpointer>;
  GList* list = champlain_marker_layer_get_markers(markers_);
  // The references have to be taken before the layer is emptied below, which drops its own.
  for (GList* p = list; p; p = p->next) removed->push_back(g_object_ref(p->data));
  g_list_free(list);
  // The call itself does nothing; the release is in the destroy function. The low priority places
  // it after the labels' pending redraws.
  g_idle_add_full(
      G_PRIORITY_LOW, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, removed,
      [](gpointer p) {
        auto* v = static_cast<std::vector<gpointer>*>(p);
        for (gpointer m : *v) g_object_unref(m);
        delete v;
      });
  champlain_marker_layer_remove_all(markers_);
  // These two belong to the mission that was just cleared, and both path layers have been emptied,
  // so the next call that needs a point makes a new one.
  forget(ipos_point_);
  forget(rth_point_);
  // The controller's home stays: an edit does not move it.
  if (home_point_) path_layers::add_node(view_, home_path_, CHAMPLAIN_LOCATION(home_point_));
}

// An existing point is moved, not added again, so the home path never gets a second node for the
// same end.
void TOVOMarkers::place_rth_point(double lat, double lon) {
  if (!rth_point_) {
    rth_point_ = new_point();
    champlain_location_set_location(CHAMPLAIN_LOCATION(rth_point_), lat, lon);
    path_layers::add_node(view_, home_path_, CHAMPLAIN_LOCATION(rth_point_));
  } else {
    champlain_location_set_location(CHAMPLAIN_LOCATION(rth_point_), lat, lon);
  }
}

void TOVOMarkers::add_list_store() {
  remove_all();
  const auto rows = l_->rows();
  const auto plan = marker_plan::plan(rows, rth_lands_);
  std::vector<TOVOLabel*> made;
  for (const auto& mk : plan.markers) {
    TOVOLabel* m = add_single_element(mk.row, !mk.on_path);
    // A null is kept too, so that positions here match those in plan.markers.
    made.push_back(m);
    if (m && mk.moves_rth) g_signal_connect(m, "drag-motion", G_CALLBACK(Handlers::drag_rth), this);
  }
  // The plan gives a position among its markers, not a row: if the markers stand for rows 0, 1 and
  // 3, position 2 means row 3.
  if (plan.rth_node && made[*plan.rth_node]) {
    auto* loc = CHAMPLAIN_LOCATION(made[*plan.rth_node]);
    place_rth_point(champlain_location_get_latitude(loc), champlain_location_get_longitude(loc));
  }
  // Comes after all the labels are made, because a jump line looks up both its ends among them.
  refesh_jumpers();
  calc_extra_distances();
}

// Searches by waypoint number, not by row, and returns the first match or null. The result is
// borrowed and is valid only until the markers are next rebuilt.
TOVOLabel* TOVOMarkers::get_marker_for_idx(int no) const {
  TOVOLabel* found = nullptr;
  GList* list = champlain_marker_layer_get_markers(markers_);
  for (GList* p = list; p; p = p->next)
    if (TOVO_IS_LABEL(p->data) && TOVO_LABEL(p->data)->no == no) {
      found = TOVO_LABEL(p->data);
      break;
    }
  g_list_free(list);
  return found;
}

void TOVOMarkers::set_markers_active(bool active) {
  // Kept for later: add_single_element applies it to new labels, and the right button checks it.
  active_ = active;
  GList* list = champlain_marker_layer_get_markers(markers_);
  for (GList* p = list; p; p = p->next)
    champlain_marker_set_draggable(CHAMPLAIN_MARKER(p->data), active);
  g_list_free(list);
}

void TOVOMarkers::negate_jpos() {
  for (auto* j : jumps_) spare_line(j);
  jumps_.clear();
}

void TOVOMarkers::refesh_jumpers() {
  negate_jpos();
  const auto rows = l_->rows();
  // The planner is told which numbers have a label on the map, as it names the ends of each line
  // by number.
  std::vector<int> numbers;
  GList* list = champlain_marker_layer_get_markers(markers_);
  for (GList* p = list; p; p = p->next)
    if (TOVO_IS_LABEL(p->data)) numbers.push_back(TOVO_LABEL(p->data)->no);
  g_list_free(list);
  for (const auto& j : marker_plan::jump_lines(rows, numbers)) {
    auto* line = take_line(cc(marker_plan::kJumpColour), 8);
    if (j.long_dash)
      set_dash(line, {10, 5});
    else
      set_dash(line, {5, 5});
    // A line from the pool may lie anywhere in the stack and a new one lies on top, so each is
    // moved to just below the labels.
    if (ClutterActor* parent = clutter_actor_get_parent(actor(markers_)))
      clutter_actor_set_child_below_sibling(parent, actor(line), actor(markers_));
    // The labels themselves are the nodes, so the line follows when either end is dragged.
    champlain_path_layer_add_node(line, CHAMPLAIN_LOCATION(get_marker_for_idx(j.origin)));
    champlain_path_layer_add_node(line, CHAMPLAIN_LOCATION(get_marker_for_idx(j.target)));
    jumps_.push_back(line);
  }
}

// Takes the line that was put back last, or adds a new layer to the view. Colour and width are set
// here but the dash is not: a reused line keeps its old pattern until the caller sets one.
ChamplainPathLayer* TOVOMarkers::take_line(const ClutterColor& colour, double width) {
  ChamplainPathLayer* line = nullptr;
  if (!spares_.empty()) {
    line = spares_.back();
    spares_.pop_back();
    clutter_actor_show(actor(line));
  } else {
    line = champlain_path_layer_new();
    champlain_view_add_layer(view_, CHAMPLAIN_LAYER(line));
  }
  champlain_path_layer_set_stroke_color(line, &colour);
  champlain_path_layer_set_stroke_width(line, width);
  return line;
}

// The layer stays on the view, empty and hidden. The caller must also drop it from its own list,
// or the same line would be handed out while still in use there.
void TOVOMarkers::spare_line(ChamplainPathLayer* line) {
  champlain_path_layer_remove_all(line);
  clutter_actor_hide(actor(line));
  spares_.push_back(line);
}

void TOVOMarkers::add_home_point(double lat, double lon) {
  // A known home is only moved, and its line follows.
  if (home_point_) {
    champlain_location_set_location(CHAMPLAIN_LOCATION(home_point_), lat, lon);
  } else {
    home_point_ = new_point();
    champlain_location_set_location(CHAMPLAIN_LOCATION(home_point_), lat, lon);
    path_layers::add_node(view_, home_path_, CHAMPLAIN_LOCATION(home_point_));
  }
  calc_extra_distances();
}

void TOVOMarkers::negate_home() {
  if (!home_point_) return;
  // The node is removed first, while the pointer that identifies it is still there.
  path_layers::remove_node(home_path_, CHAMPLAIN_LOCATION(home_point_));
  forget(home_point_);
}

void TOVOMarkers::update_ipos(double lat, double lon) {
  // Only the first position counts; later calls change nothing until negate_ipos or remove_all has
  // cleared the point.
  if (ipos_point_) return;
  GList* nodes = champlain_path_layer_get_nodes(path_);
  if (nodes) {
    auto* first = CHAMPLAIN_LOCATION(nodes->data);
    // A copy of the first path node's position, so this end stays put when that waypoint is
    // dragged later.
    ChamplainMarker* start = new_point();
    champlain_location_set_location(CHAMPLAIN_LOCATION(start),
                                    champlain_location_get_latitude(first),
                                    champlain_location_get_longitude(first));
    path_layers::add_node(view_, ipos_path_, CHAMPLAIN_LOCATION(start));
    // The layer keeps the point from here on, and no member refers to it.
    g_object_unref(start);
    ipos_point_ = new_point();
    champlain_location_set_location(CHAMPLAIN_LOCATION(ipos_point_), lat, lon);
    path_layers::add_node(view_, ipos_path_, CHAMPLAIN_LOCATION(ipos_point_));
  }
  g_list_free(nodes);
  calc_extra_distances();
}

void TOVOMarkers::negate_ipos() {
  // Empties the whole path, as the start point was not kept and cannot be removed by itself.
  path_layers::remove_all(ipos_path_);
  forget(ipos_point_);
}

// Copies the marker's position, so the ring does not follow it afterwards. A null marker leaves
// the ring as it is.
void TOVOMarkers::set_ring(ChamplainMarker* m) {
  if (!m) return;
  auto* loc = CHAMPLAIN_LOCATION(m);
  champlain_location_set_location(CHAMPLAIN_LOCATION(ring_), champlain_location_get_latitude(loc),
                                  champlain_location_get_longitude(loc));
  clutter_actor_show(CLUTTER_ACTOR(ring_));
}

void TOVOMarkers::clear_ring() { clutter_actor_hide(CLUTTER_ACTOR(ring_)); }

void TOVOMarkers::set_home_ring() {
  if (home_point_)
    set_ring(home_point_);
  else
    clear_ring();
}

// Replaces the rings shown before; with n at 0 it only removes them. Ring i has radius i times the
// interval, so n = 3 and interval = 100 give 100, 200 and 300.
void TOVOMarkers::initiate_rings(double lat, double lon, int n, double interval,
                                 std::string_view colour) {
  remove_rings();
  ClutterColor c{0, 0, 0, 255};
  // A string_view need not end in a null character, which the C function requires, hence the
  // string.
  clutter_color_from_string(&c, std::string(colour).c_str());
  for (int i = 1; i <= n; ++i) {
    ChamplainPathLayer* ring = take_line(c, 2);
    // The line may have been a dashed jump line before, so the pattern is cleared.
    set_dash(ring, {});
    if (ClutterActor* parent = clutter_actor_get_parent(actor(path_)))
      clutter_actor_set_child_below_sibling(parent, actor(ring), actor(path_));
    for (const auto& p : ShapeDialog::mkshape(36, 1, lat, lon, i * interval, 0))
      champlain_path_layer_add_node(
          ring, CHAMPLAIN_LOCATION(champlain_coordinate_new_full(p.lat, p.lon)));
    rings_.push_back(ring);
  }
}

void TOVOMarkers::remove_rings() {
  for (auto* r : rings_) spare_line(r);
  rings_.clear();
}

// Adds the legs that lie outside the waypoints. Both need a home point, so without one the list is
// given 0, which also clears an earlier figure.
double TOVOMarkers::calc_extra_distances() {
  double extra = 0;
  if (home_point_) {
    if (ipos_point_)
      if (auto e = ends(ipos_path_)) extra += marker_plan::leg_nm(e->first, e->second);
    if (rth_point_)
      if (auto e = ends(home_path_)) extra += marker_plan::leg_nm(e->first, e->second);
  }
  l_->calc_mission(extra);
  return extra;
}

void TOVOMarkers::temp_mission_markers(const Mission& ms) {
  // The picture that follows exports every layer, resting ones included.
  for (auto* p : {path_, home_path_, ipos_path_}) path_layers::lend_view(view_, p);
  const int size = l_->misc_icon_size();
  for (const auto& p : marker_plan::temp_points(ms, l_->shown_mission_home())) {
    // Each point gets its colour from the plan and lies on a layer of its own, so
    // remove_tmp_mission can clear them without touching the real markers.
    const ClutterColor c = cc(p.colour);
    auto* point = CHAMPLAIN_MARKER(champlain_point_new_full(size, &c));
    champlain_location_set_location(CHAMPLAIN_LOCATION(point), p.pos.lat, p.pos.lon);
    champlain_marker_layer_add_marker(tmp_layer_, point);
  }
}

void TOVOMarkers::remove_tmp_mission() {
  // After this only the hidden path layers go back to rest; a visible one is in use and keeps the
  // view.
  champlain_marker_layer_remove_all(tmp_layer_);
  for (auto* p : {path_, home_path_, ipos_path_})
    if (!clutter_actor_is_visible(actor(p))) path_layers::rest(p);
}

// Lists the siblings of the markers layer from the bottom up; empty when the layer has no parent.
std::vector<ClutterActor*> TOVOMarkers::stacking() const {
  std::vector<ClutterActor*> out;
  ClutterActor* parent = clutter_actor_get_parent(actor(markers_));
  if (!parent) return out;
  for (ClutterActor* c = clutter_actor_get_first_child(parent); c;
       c = clutter_actor_get_next_sibling(c))
    out.push_back(c);
  return out;
}

}  // namespace gui
