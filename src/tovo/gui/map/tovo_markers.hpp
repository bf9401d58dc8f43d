// SPDX-License-Identifier: GPL-3.0-or-later
// gui::TOVOMarkers: the edited mission on the map. One numbered, coloured label per waypoint
// row, the mission path joining them, the leg home, the line to where the craft started its
// mission, dashed JUMP lines, the selection ring, range rings around home and the plain
// points of a mission picture; the traffic layer sits below them all.
//
// It implements the core's TOVOMarkers over a champlain view and takes the rows from the
// mission editor (gui::ListBox), whose rules decide what is drawn (marker_plan). Dragging a
// waypoint label moves its point: "wp-moved" (number, latitude, longitude, final) is emitted
// at every drag motion with final false and once with final true when the drag ends.
//
// Layers, bottom to top: traffic, ring, path, home leg, initial-position line, mission
// picture points, waypoint markers; jump lines go directly below the markers and range
// rings directly below the path. The home point is kept across rebuilds: it is the
// controller's home, which an edit of the mission does not change. Main loop only.
#pragma once

#include <champlain/champlain.h>
#include <sigc++/sigc++.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/editor/marker_plan.hpp"
#include "core/neighbours/tovo_markers.hpp"
#include "gui/map/tovo_label.hpp"
#include "gui/map/traffic_markers.hpp"

namespace gui {

class ListBox;

class TOVOMarkers : public ::TOVOMarkers {
 public:
  using WpMovedSignal = sigc::signal<void(int, double, double, bool)>;
  using WpSelectedSignal = sigc::signal<void(int)>;

  // The layers on `view`, the ring in `ring_colour` (a Clutter colour text). Null, with a
  // warning, when any argument is missing.
  static std::unique_ptr<TOVOMarkers> create(ListBox* l, ChamplainView* view,
                                             const char* ring_colour);
  ~TOVOMarkers() override;
  TOVOMarkers(const TOVOMarkers&) = delete;
  TOVOMarkers& operator=(const TOVOMarkers&) = delete;

  // ---- the core's interface ----
  void add_home_point(double lat, double lon) override;
  void add_list_store() override;
  void clear_ring() override;
  void initiate_rings(double lat, double lon, int count, double spacing,
                      std::string_view colour) override;
  void negate_home() override;
  void negate_ipos() override;
  void remove_radar(const RadarPlot& r) override { traffic_markers_->remove(r); }
  void remove_rings() override;
  void set_radar_hidden(const RadarPlot& r) override { traffic_markers_->set_hidden(r); }
  void set_radar_stale(const RadarPlot& r) override { traffic_markers_->set_stale(r); }
  void update_ipos(double lat, double lon) override;
  void update_radar(RadarPlot& r) override { traffic_markers_->update(r); }

  // ---- the traffic window's side ----
  void rader_layer_visible(bool visible) { traffic_markers_->set_layer_visible(visible); }
  TOVOLabel* find_radar_item(const RadarPlot& r) const { return traffic_markers_->find(r); }
  // The three traffic images loaded (the application ends when they were not).
  bool traffic_images_loaded() const { return traffic_markers_->images_loaded(); }
  TrafficMarkers& traffic() const { return *traffic_markers_; }

  // ---- the editor's side ----
  // The marker of the row at index, added to the markers layer (and to the path unless
  // no_path). Not referenced for the caller: the layer owns it.
  TOVOLabel* add_single_element(size_t row, bool no_path);
  // Empties the path, the home and initial-position lines and the jump lines and removes
  // every waypoint marker; the home point stays for the next rebuild.
  void remove_all();
  // The waypoint marker of that number, or null (not referenced for the caller).
  TOVOLabel* get_marker_for_idx(int no) const;
  void set_markers_active(bool active);
  bool get_markers_active() const { return active_; }
  // The RTH glyph of markers made from now on: landing or not.
  void set_rth_icon(bool land) { rth_lands_ = land; }
  bool get_rth_icon() const { return rth_lands_; }
  void refesh_jumpers();
  void negate_jpos();
  void set_ring(ChamplainMarker* m);
  void set_home_ring();
  // The extra legs (initial position and home) in nautical miles, handed to the editor's
  // statistics.
  double calc_extra_distances();
  void temp_mission_markers(const Mission& ms);
  void remove_tmp_mission();

  WpMovedSignal& signal_wp_moved() { return wp_moved_; }
  WpSelectedSignal& signal_wp_selected() { return wp_selected_; }

  // ---- what is drawn, read back by the tests ----
  ChamplainPathLayer* path() const { return path_; }
  ChamplainPathLayer* home_path() const { return home_path_; }
  ChamplainPathLayer* ipos_path() const { return ipos_path_; }
  ChamplainMarkerLayer* markers() const { return markers_; }
  ChamplainMarkerLayer* tmp_layer() const { return tmp_layer_; }
  ChamplainMarkerLayer* ring_layer() const { return ring_layer_; }
  ChamplainMarkerLayer* traffic_layer() const { return traffic_; }
  ChamplainMarker* home_point() const { return home_point_; }
  ChamplainMarker* rth_point() const { return rth_point_; }
  ChamplainMarker* ipos_point() const { return ipos_point_; }
  ChamplainPoint* ring() const { return ring_; }
  const std::vector<ChamplainPathLayer*>& jump_lines() const { return jumps_; }
  const std::vector<ChamplainPathLayer*>& rings() const { return rings_; }
  // The layer actors in stacking order, bottom first.
  std::vector<ClutterActor*> stacking() const;

 private:
  TOVOMarkers(ListBox* l, ChamplainView* view, const ClutterColor& ring_colour);

  struct Handlers;
  void place_rth_point(double lat, double lon);
  // A path layer for a jump line or a range ring: a spare one when there is one. Lines that
  // go are kept hidden as spares rather than destroyed: a path layer's pending redraw
  // outlives its actors.
  ChamplainPathLayer* take_line(const ClutterColor& colour, double width);
  void spare_line(ChamplainPathLayer* line);
  void set_tip_text(TOVOLabel* m);

  ListBox* l_;
  ChamplainView* view_;
  ChamplainMarkerLayer* traffic_ = nullptr;
  ChamplainMarkerLayer* ring_layer_ = nullptr;
  ChamplainPathLayer* path_ = nullptr;
  ChamplainPathLayer* home_path_ = nullptr;
  ChamplainPathLayer* ipos_path_ = nullptr;
  ChamplainMarkerLayer* tmp_layer_ = nullptr;
  ChamplainMarkerLayer* markers_ = nullptr;
  ChamplainPoint* ring_ = nullptr;
  ChamplainMarker* home_point_ = nullptr;  // referenced
  ChamplainMarker* rth_point_ = nullptr;   // referenced
  ChamplainMarker* ipos_point_ = nullptr;  // referenced
  std::vector<ChamplainPathLayer*> jumps_;
  std::vector<ChamplainPathLayer*> rings_;
  std::vector<ChamplainPathLayer*> spares_;
  bool rth_lands_ = false;
  bool active_ = true;
  WpMovedSignal wp_moved_;
  WpSelectedSignal wp_selected_;
  std::unique_ptr<TrafficMarkers> traffic_markers_;
};

}  // namespace gui
