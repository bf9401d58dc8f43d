// SPDX-License-Identifier: GPL-3.0-or-later
// WindowAssembly: the main window of tovo and every long-lived object it is built with.
//
// build() runs once, from the first activation, after the UI files are in the builder. It
// makes the objects in a fixed order in which each step finds what it needs already made:
// the settings and the core first, the outside programs' answers, the main window, the map
// sources, the widgets, the menus and the quit action, the dialogs, panels and map parts
// (from window_parts), the links, the timers, the bus name and power monitoring. Each step
// is one member function, named after what it makes, called in that order. What is made
// lives until the application object lets the assembly go; the quit sequence (QuitSequence)
// ends it before that. Main loop only.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/glib_timers.hpp"
#include "core/app/map_glue.hpp"
#include "core/app/quit_sequence.hpp"
#include "core/app/tovo_core.hpp"
#include "core/media/gst_audio_player.hpp"
#include "core/startup/activation.hpp"
#include "gui/dialogs/kml_dialogs.hpp"
#include "gui/map/map_controls.hpp"
#include "gui/video/video_windows.hpp"
#include "gui/widgets/label_flash.hpp"
#include "gui/window/main_window_view.hpp"
#include "gui/window/window_parts.hpp"
#include "mapsources/map_source.hpp"
#include "mission/xml_io.hpp"

class DevManager;
class DeviceCombo;
class JsonMapDef;
class LogFileChooser;
class MapDialogs;
class NetworkManagerProxy;
class PowerState;
class TovoServerOwner;
class WindowActions;
class WindowDock;

class WindowAssembly {
 public:
  WindowAssembly(Gtk::Application& app, Glib::RefPtr<Gtk::Builder> builder, cli::Options options,
                 activation::Display display);
  ~WindowAssembly();
  WindowAssembly(const WindowAssembly&) = delete;
  WindowAssembly& operator=(const WindowAssembly&) = delete;

  // Builds the window and everything around it, and shows it. False when the builder lacks
  // the main window (the UI file is not this program's).
  bool build();

  TovoCore& core() { return *core_; }
  QuitSequence& quit() { return *quit_; }
  Gtk::ApplicationWindow* window() { return window_.get(); }
  MapEmbed& map() { return *map_.part; }
  // The KML load and remove dialogs ("kml-load", "kml-remove").
  KmlDialogs& kml_dialogs() { return *kml_dialogs_; }
  // The map's glue and the controls the window's actions call (keys, zoom, full screen,
  // copying the position).
  MapGlue& map_glue() { return *map_glue_; }
  MapControls& map_controls() { return *map_controls_; }
  // The video players and the video source dialog ("vstream").
  VideoWindows& video_windows() { return *video_windows_; }
  // The distance-measuring layer (Ctrl+D).
  window_parts::Measuring* measure_layer() { return measure_layer_.get(); }
  // "validated" shows "+" for a moment (a position or overlays arrived).
  void valid_flash() { valid_flash_.flash(); }
  // The bus name is owned and the service registered.
  TovoServerOwner* server_owner() { return server_owner_.get(); }
  WindowActions& actions() { return *actions_; }
  WindowDock& dock() { return *dock_; }

 private:
  // The steps, in their order.
  void start_values();
  void log_libraries();
  void read_settings();
  void probe_outside_programs();
  void mission_file_writing();
  bool take_main_window();
  void make_splash();
  void choose_speech();
  void locale_layout_and_config_dir();
  void interval_beeps_and_rings();
  void environment_values();
  void network_and_atstart();
  void read_map_sources();
  void take_window_widgets();
  void menus_header_bar_and_quit();
  void make_dialogs();
  void make_replay_dialogs();
  void open_replay_video(const std::string& file);
  void make_map_embed_and_gps_status();
  void make_safe_homes_and_places();
  void window_actions();
  void connect_dialog_actions();
  void load_style_sheet();
  void make_panels();
  void make_map_layers();
  void audio_status();
  void choose_map_source();
  void accelerators();
  void make_mission_list();
  void make_gps_panel_and_paned();
  void make_markers();
  void make_editor_tools();
  void take_status_widgets();
  void about_dialog();
  void make_links();
  void take_link_widgets();
  void start_position();
  void map_dialogs();
  void connect_main_link();
  void voltage_levels();
  void start_tick_and_pack_panes();
  void size_window();
  void show_main_window();
  void own_bus_name();
  void connect_option();
  void mag_sanity();
  void power_and_notifications();
  void video_sources();
  // Part of start_position: what the map's controls and glue are connected to.
  void map_glue_connections();
  // Step 8 of the menus: the dock, once the window is shown.
  void make_dock();

  // Step 37's combo of map sources, and its choice.
  void fill_map_source_combo();
  void on_map_source_changed(const std::string& id);

  // Gives each made neighbour to the core, or takes them all back (null).
  void hand_over(bool give);

  Gtk::Application& app_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Glib::RefPtr<Gtk::Builder> builder_;
  cli::Options options_;
  activation::Display display_;

  GlibTimers timers_;
  std::unique_ptr<TovoCore> core_;
  std::unique_ptr<QuitSequence> quit_;
  std::unique_ptr<Gtk::ApplicationWindow> window_;
  std::unique_ptr<MainWindowView> main_view_;
  xml_io::WriteOptions xml_options_;
  std::string config_dir_;

  std::shared_ptr<DevManager> dev_manager_;
  std::unique_ptr<DeviceCombo> device_mirror_;
  std::unique_ptr<NetworkManagerProxy> network_;
  std::unique_ptr<JsonMapDef> map_defs_;
  std::vector<MapSource> map_sources_;
  std::unique_ptr<TovoServerOwner> server_owner_;
  std::unique_ptr<PowerState> power_;
  Glib::RefPtr<Gtk::CssProvider> css_;

  // Widgets of the builder the assembly keeps.
  Gtk::Paned* paned_ = nullptr;
  Gtk::ComboBoxText* device_combo_ = nullptr;
  Gtk::MenuButton* fsmenu_button_ = nullptr;
  Gtk::Button* arm_warn_ = nullptr;
  Gtk::ToggleButton* wp_edit_button_ = nullptr;
  Gtk::Box dock_box_{Gtk::ORIENTATION_HORIZONTAL, 2};
  Gtk::ScrolledWindow list_scroller_;
  // The rows of the map-source combo: identifier and the name shown.
  struct MapColumns : Gtk::TreeModelColumnRecord {
    Gtk::TreeModelColumn<Glib::ustring> id, name;
    MapColumns() {
      add(id);
      add(name);
    }
  } map_columns_;
  // The handlers the assembly connects to the window's widgets.
  std::vector<sigc::connection> handlers_;

  // Made by window_parts.
  std::unique_ptr<window_parts::Splash> splash_;
  std::unique_ptr<window_parts::Part> map_seeder_, map_source_dialog_, place_editor_,
      video_monitor_;
  std::unique_ptr<window_parts::Dialog> set_pos_dialog_, prefs_dialog_;
  std::unique_ptr<window_parts::Measuring> measure_layer_;
  std::unique_ptr<KmlDialogs> kml_dialogs_;
  LabelFlash valid_flash_;
  GstAudioPlayer audio_player_;
  std::unique_ptr<MapGlue> map_glue_;
  std::unique_ptr<MapControls> map_controls_;
  std::unique_ptr<VideoWindows> video_windows_;
  std::unique_ptr<NavConfig> nav_config_;
  std::unique_ptr<GPSStatus> gps_status_;
  std::unique_ptr<SwitchDialog> switch_dialog_;
  std::unique_ptr<BBoxDialog> bbox_dialog_;
  std::unique_ptr<OTXDialog> otx_dialog_;
  std::unique_ptr<VideoPlayer> video_player_;
  std::unique_ptr<SafeHomeDialog> safe_home_dialog_;
  window_parts::Shown<ArtWin> art_win_;
  std::unique_ptr<OdoView> odo_view_;
  window_parts::NavStatusShown nav_status_;
  window_parts::Shown<RadioStatus> radio_status_;
  window_parts::Shown<TelemetryStats, Gtk::Grid> telemetry_stats_;
  window_parts::Shown<FlightBox> flight_box_;
  window_parts::Shown<DirnBox> dirn_box_;
  window_parts::Shown<VarioBox> vario_box_;
  std::unique_ptr<RadarView> radar_view_;
  window_parts::Shown<MapEmbed, Gtk::Widget> map_;
  window_parts::Shown<ListBox, Gtk::Widget> list_box_;
  std::unique_ptr<GPSInfoView> gps_info_;
  std::unique_ptr<TOVOMarkers> markers_;
  std::unique_ptr<GCSIcon> gcs_icon_;
  std::unique_ptr<FakeHome> fake_home_;
  std::unique_ptr<SticksStickWindow> sticks_;
  std::unique_ptr<LayMan> lay_man_;
  std::unique_ptr<WindowActions> actions_;
  std::unique_ptr<WindowDock> dock_;
  std::unique_ptr<LogFileChooser> log_chooser_;
  // After the list, the mission home and the markers they use.
  std::unique_ptr<window_parts::Part> editor_tools_;
  std::unique_ptr<MissionPix> mission_pix_;
  std::unique_ptr<MDialog> mdialog_;
  // Before the map and the dialogs it reaches go.
  std::unique_ptr<MapDialogs> map_dialogs_;
};
