// SPDX-License-Identifier: GPL-3.0-or-later
// AreaPlanner: the area planner's one window. The user draws a polygon (the area) on
// the map, sets the survey parameters and has the survey rows built into a waypoint
// mission, which can be saved as a mission file or published to a running tovo.
//
// The window shows and asks; the area file, the mission build, the save names and the
// bus client are the GTK-free half (planner/). Everything runs on the main loop: the
// position-label timer, the map-ready poll, the drag events and the one synchronous
// "SetMission" call interleave only between handlers.
#pragma once

#include <champlain-gtk/champlain-gtk.h>
#include <champlain/champlain.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/tovo_settings.hpp"
#include "mapsources/json_map_def.hpp"
#include "mission/xml_io.hpp"
#include "planner/drag_throttle.hpp"
#include "planner/s_pos.hpp"
#include "planner/survey_build.hpp"
#include "planner/tovo_bus_watch.hpp"

class AreaPlanner {
 public:
  struct Options {
    // The bus on which tovo is watched; the session bus when null.
    GDBusConnection* bus = nullptr;
  };

  // Builds the whole window; an area file, when given, is loaded once the window shows.
  // A UI definition that cannot be loaded ends the program with status 255.
  explicit AreaPlanner(std::optional<std::string> area_file, Options options);
  explicit AreaPlanner(std::optional<std::string> area_file = std::nullopt)
      : AreaPlanner(std::move(area_file), Options{}) {}
  ~AreaPlanner();
  AreaPlanner(const AreaPlanner&) = delete;
  AreaPlanner& operator=(const AreaPlanner&) = delete;

  // Runs the main loop until the window is destroyed or "quit" is activated.
  void run();

  // Clears the map and the built mission, then loads the area from the file or makes
  // the default rectangle inside the visible map.
  void init_area(const std::optional<std::string>& file);
  // Makes a vertex; index -1 appends it, any other index inserts it there.
  void add_node(int index, double lat, double lon);
  // The popup menu's commands, on popup_target.
  void pop_menu_after();
  void pop_menu_delete();
  void set_popup_target(ChamplainMarker* marker);
  // Clamps the map's zoom into the source's range and shows it in the spin button;
  // false when it had to clamp.
  bool check_zoom_sanity(int zoom);
  void build_mission();
  // The saves of the two file kinds; a failure is shown in a warning.
  void save_area_file(const std::string& name);
  void save_mission_file(const std::string& name);
  void publish();

  // ---- what the window shows, for its tests ----
  GtkWindow* window() const { return window_; }
  ChamplainView* view() const { return view_; }
  GtkWidget* map_widget() const { return embed_; }
  GtkBuilder* builder() const { return builder_; }
  std::vector<SPos> vertex_positions() const;
  const std::vector<ChamplainMarker*>& vertices() const { return vertices_; }
  // The texts of the waypoint labels and the positions of the path's nodes, in order.
  std::vector<std::string> label_texts() const;
  std::vector<SPos> path_positions() const;
  std::vector<SPos> polygon_positions() const;
  std::vector<SPos> vertex_layer_positions() const;
  int row_count() const { return row_count_; }
  const std::optional<Mission>& built_mission() const { return built_mission_; }
  std::string summary_text() const;
  bool publish_possible() const;
  // The open notice or warning, null when none.
  GtkWidget* notice() const { return notice_; }
  // How many builds ran; the drag tests count rebuilds with it.
  unsigned builds() const { return builds_; }
  bool save_mission_enabled() const;
  ChamplainMarker* popup_target() const { return popup_target_; }
  GtkWidget* popup_menu() const { return popup_; }

 private:
  void construct();
  GObject* object(const char* id) const;
  void make_actions();
  void fill_map_sources();
  void on_map_source_changed();
  void on_zoom_spin();
  void on_view_zoom();
  bool on_key(GdkEventKey* ev);
  bool on_map_button_release(GdkEventButton* ev);
  bool on_pos_timer();
  bool on_map_ready_timer();
  void add_wp_item(const WpLabel& l);
  void clear_labels();
  void update_publish_state();
  void set_menu_state(bool enabled);
  void on_rth_state(bool state);
  void on_file_open();
  void do_file_save(const char* kind);
  void show_notice(GtkMessageType type, const std::string& text);
  void rebuild_polygon();
  SurveyParams params() const;
  std::string entry_text(const char* id) const;

  static gboolean on_vertex_press(ClutterActor* actor, ClutterEvent* ev, gpointer self);
  static void on_drag_motion(ChamplainMarker* m, gdouble dx, gdouble dy, ClutterEvent* ev,
                             gpointer self);
  static void on_drag_finish(ChamplainMarker* m, ClutterEvent* ev, gpointer self);

  Options options_;
  std::optional<std::string> start_file_;
  GtkBuilder* builder_ = nullptr;
  GtkWindow* window_ = nullptr;
  GtkWidget* embed_ = nullptr;
  ChamplainView* view_ = nullptr;
  ClutterActor* scale_ = nullptr;
  GtkSpinButton* zoom_spin_ = nullptr;
  GtkComboBox* source_combo_ = nullptr;
  GSimpleActionGroup* actions_ = nullptr;
  GtkWidget* popup_ = nullptr;
  GtkWidget* notice_ = nullptr;
  ChamplainMarkerLayer* label_layer_ = nullptr;
  ChamplainPathLayer* path_layer_ = nullptr;
  ChamplainPathLayer* polygon_layer_ = nullptr;
  ChamplainMarkerLayer* vertex_layer_ = nullptr;
  std::vector<ChamplainMarker*> vertices_;  // owned by vertex_layer_
  std::vector<ChamplainMarker*> labels_;    // owned by label_layer_
  ChamplainMarker* popup_target_ = nullptr;
  double shown_lon_ = 0.0;
  double shown_lat_ = 0.0;
  int row_count_ = 0;
  std::optional<Mission> built_mission_;
  SurveyBuild build_;
  unsigned builds_ = 0;
  DragThrottle drag_;  // when the drag's motion events rebuild
  guint pos_timer_ = 0;
  guint ready_timer_ = 0;
  int ready_ticks_ = 0;
  GMainLoop* loop_ = nullptr;
  std::shared_ptr<TovoSettings> settings_;
  xml_io::WriteOptions xml_options_;
  JsonMapDef map_def_;
  std::unique_ptr<TovoBusWatch> bus_watch_;
  bool in_rth_relabel_ = false;
};
