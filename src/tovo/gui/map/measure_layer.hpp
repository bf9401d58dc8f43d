// SPDX-License-Identifier: GPL-3.0-or-later
// gui::MeasureLayer: measuring a path on the map. A command starts it at the pointer, left
// clicks add points, the points can be dragged (each point is also a node of the line), and
// a middle click or the command again opens "Measurement" with the length in metres and
// nautical miles. "Continue" measures on; "Close" ends the measurement and takes the line
// and its points off the map, so the next start begins a new line.
//
// measure_path works out the length. Main loop only.
#pragma once

#include <champlain/champlain.h>
#include <gtkmm.h>

#include <memory>
#include <vector>

namespace gui {

class MeasureLayer {
 public:
  // Null, with the usual warning, without a window or view.
  static std::unique_ptr<MeasureLayer> create(Gtk::Window* parent, ChamplainView* view);
  ~MeasureLayer();
  MeasureLayer(const MeasureLayer&) = delete;
  MeasureLayer& operator=(const MeasureLayer&) = delete;

  // While measuring: the result dialog; otherwise starts with a point under view pixel (x, y).
  void toggle_state(int x, int y);
  void add(double lat, double lon);
  // The length along the line, in nautical miles.
  double calc_distance();
  void popup();
  bool is_active() const { return active_; }

  // ---- read back by the tests ----
  ChamplainPathLayer* line() const { return line_; }
  ChamplainMarkerLayer* points() const { return points_; }
  size_t node_count() const;
  bool on_map() const;
  // The dialog shown last, while it is open.
  Gtk::Dialog* dialog() const { return dialog_.get(); }
  double total() const { return total_; }

 private:
  MeasureLayer(Gtk::Window& parent, ChamplainView* view);
  static gboolean on_release(ClutterActor* a, ClutterEvent* e, gpointer data);
  void clear();

  Gtk::Window& parent_;
  ChamplainView* view_;           // referenced
  ChamplainPathLayer* line_;      // referenced
  ChamplainMarkerLayer* points_;  // referenced
  double total_ = 0.0;
  bool active_ = false;
  ClutterActor* stage_;  // referenced: the map's stage
  gulong release_handler_ = 0;
  unsigned pressed_ = 0;  // the button last pressed on the stage
  std::unique_ptr<Gtk::Dialog> dialog_;
  sigc::connection closing_;
};

}  // namespace gui
