// SPDX-License-Identifier: GPL-3.0-or-later
// Recording fakes of the main window and its map: MainWindow, MapView.
//
// Each call goes to the shared NeighbourLog. The window remembers what its check buttons
// were set to and which dock panels a test opened; the map remembers where it was centred
// and zoomed, and makes recording crafts and overlays that write to the same log.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/neighbours/main_window.hpp"
#include "core/neighbours/map_view.hpp"
#include "neighbour_log.hpp"
#include "recording_map.hpp"

class RecordingMainWindow : public MainWindow, protected Recorder {
 public:
  explicit RecordingMainWindow(NeighbourLog& log) : Recorder(log, "MainWindow") {}

  std::map<Check, bool> checks;      // also what set_check_active wrote
  std::map<DockItem, bool> visible;  // the panels shown (absent: closed)
  uint32_t next_cookie = 1;          // what inhibit hands out next (0 refuses)
  // Runs when set_check_active changes a check, as the toolkit's "toggled" does.
  std::function<void(Check, bool)> on_toggled;

  void set_label(Label label, std::string_view text) override { rec("set_label", label, text); }
  void set_label_markup(Label label, std::string_view markup) override {
    rec("set_label_markup", label, Markup{markup});
  }
  void set_label_tooltip(Label label, std::string_view text) override {
    rec("set_label_tooltip", label, text);
  }
  void status_push(std::string_view text) override { rec("status_push", text); }
  void set_menu_state(std::string_view action, bool enabled) override {
    rec("set_menu_state", action, enabled);
  }
  void set_check_active(Check check, bool active) override {
    rec("set_check_active", check, active);
    const bool was = checks[check];
    checks[check] = active;
    if (on_toggled && was != active) on_toggled(check, active);
  }
  bool get_check_active(Check check) const override {
    rec("get_check_active", check);
    auto it = checks.find(check);
    return it != checks.end() && it->second;
  }
  void set_check_sensitive(Check check, bool sensitive) override {
    rec("set_check_sensitive", check, sensitive);
  }
  void set_button_label(Button button, std::string_view text) override {
    rec("set_button_label", button, text);
  }
  void set_button_tooltip(Button button, std::string_view text) override {
    rec("set_button_tooltip", button, text);
  }
  void set_button_sensitive(Button button, bool sensitive) override {
    rec("set_button_sensitive", button, sensitive);
  }
  void set_arm_warn_visible(bool shown) override { rec("set_arm_warn_visible", shown); }
  void show_arm_popover(std::string_view markup) override {
    rec("show_arm_popover", Markup{markup});
  }
  void set_armed_spinner(bool running) override { rec("set_armed_spinner", running); }
  void set_busy_cursor() override { rec("set_busy_cursor"); }
  void set_normal_cursor() override { rec("set_normal_cursor"); }
  void warning_box(std::string_view markup, MessageType type, int timeout_s) override {
    rec("warning_box", Markup{markup}, type, timeout_s);
  }
  uint32_t inhibit(std::string_view reason) override {
    rec("inhibit", reason);
    return next_cookie ? next_cookie++ : 0;
  }
  void uninhibit(uint32_t cookie) override { rec("uninhibit", cookie); }
  bool item_visible(DockItem item) const override {
    rec("item_visible", item);
    auto it = visible.find(item);
    return it != visible.end() && it->second;
  }
  void set_title(std::string_view title) override { rec("set_title", title); }
};

class RecordingMapView : public MapView, protected Recorder {
 public:
  explicit RecordingMapView(NeighbourLog& log) : Recorder(log, "MapView") {}

  geo::Position centre;  // also where centre_on moved it
  int zoom = 0;          // also what set_zoom set
  BBox bbox;
  bool kml_load_ok = true;               // what the overlays it makes answer to a load
  RecordingCraft* last_craft = nullptr;  // the craft it made last (owned by the caller)

  void set_warning_text(std::string_view text) override { rec("set_warning_text", text); }
  void set_wp_label_markup(std::string_view markup) override {
    rec("set_wp_label_markup", Markup{markup});
  }
  void set_dist_label_markup(std::string_view markup) override {
    rec("set_dist_label_markup", Markup{markup});
  }
  void centre_on(double lat, double lon) override {
    rec("centre_on", lat, lon);
    centre = {lat, lon};
  }
  void show_box(const BBox& box) override {
    rec("show_box", box.left, box.bottom, box.right, box.top);
  }
  geo::Position get_centre() const override {
    rec("get_centre");
    return centre;
  }
  int get_zoom() const override {
    rec("get_zoom");
    return zoom;
  }
  void set_zoom(int z) override {
    rec("set_zoom", z);
    zoom = z;
  }
  BBox get_bbox() const override {
    rec("get_bbox");
    return bbox;
  }
  std::unique_ptr<Craft> new_craft(CraftVehicles vehicle, bool trail, int stack, int mod) override {
    rec("new_craft", vehicle, trail, stack, mod);
    auto craft = std::make_unique<RecordingCraft>(log_);
    last_craft = craft.get();
    return craft;
  }
  std::unique_ptr<KmlOverlay> new_kml_overlay() override {
    rec("new_kml_overlay");
    return std::make_unique<RecordingKmlOverlay>(log_, kml_load_ok);
  }
};
