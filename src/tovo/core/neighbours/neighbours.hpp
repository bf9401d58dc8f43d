// SPDX-License-Identifier: GPL-3.0-or-later
// Neighbours: the objects of the window, the map, the panels and the dialogs that the
// application core talks to, held as one value.
//
// Each starts as its do-nothing implementation, so the core runs (and is tested) before the
// window exists and after it is gone; the window hands over each real object with its
// setter, and a null pointer puts the do-nothing one back. The window owns what it hands
// over and must take it back (or outlive the core). The craft icon is the exception: the
// core makes it through MapView::new_craft when it first needs it and owns it here. KML
// overlays are made the same way and owned by the core's overlay list.
#pragma once

#include <memory>

#include "core/neighbours/art_win.hpp"
#include "core/neighbours/audio_player.hpp"
#include "core/neighbours/bbox_dialog.hpp"
#include "core/neighbours/craft.hpp"
#include "core/neighbours/dirn_box.hpp"
#include "core/neighbours/dirty_dialog.hpp"
#include "core/neighbours/fake_home.hpp"
#include "core/neighbours/flight_box.hpp"
#include "core/neighbours/gcs_icon.hpp"
#include "core/neighbours/gps_info_view.hpp"
#include "core/neighbours/gps_status.hpp"
#include "core/neighbours/lay_man.hpp"
#include "core/neighbours/list_box.hpp"
#include "core/neighbours/main_window.hpp"
#include "core/neighbours/map_view.hpp"
#include "core/neighbours/mdialog.hpp"
#include "core/neighbours/mission_pix.hpp"
#include "core/neighbours/nav_config.hpp"
#include "core/neighbours/nav_status.hpp"
#include "core/neighbours/odo_view.hpp"
#include "core/neighbours/otx_dialog.hpp"
#include "core/neighbours/radar_view.hpp"
#include "core/neighbours/radio_status.hpp"
#include "core/neighbours/safe_home_dialog.hpp"
#include "core/neighbours/sticks_stick_window.hpp"
#include "core/neighbours/switch_dialog.hpp"
#include "core/neighbours/telemetry_stats.hpp"
#include "core/neighbours/tovo_markers.hpp"
#include "core/neighbours/vario_box.hpp"
#include "core/neighbours/video_player.hpp"

class Neighbours {
 public:
  Neighbours();

  ListBox& list_box() const { return *list_box_; }
  FakeHome& fake_home() const { return *fake_home_; }
  MDialog& mdialog() const { return *mdialog_; }
  MissionPix& mission_pix() const { return *mission_pix_; }
  TOVOMarkers& tovo_markers() const { return *tovo_markers_; }
  GCSIcon& gcs_icon() const { return *gcs_icon_; }
  RadarView& radar_view() const { return *radar_view_; }
  SafeHomeDialog& safe_home_dialog() const { return *safe_home_dialog_; }
  NavStatus& nav_status() const { return *nav_status_; }
  GPSInfoView& gps_info_view() const { return *gps_info_view_; }
  GPSStatus& gps_status() const { return *gps_status_; }
  FlightBox& flight_box() const { return *flight_box_; }
  DirnBox& dirn_box() const { return *dirn_box_; }
  VarioBox& vario_box() const { return *vario_box_; }
  ArtWin& art_win() const { return *art_win_; }
  RadioStatus& radio_status() const { return *radio_status_; }
  TelemetryStats& telemetry_stats() const { return *telemetry_stats_; }
  OdoView& odo_view() const { return *odo_view_; }
  NavConfig& nav_config() const { return *nav_config_; }
  SticksStickWindow& sticks_stick_window() const { return *sticks_stick_window_; }
  SwitchDialog& switch_dialog() const { return *switch_dialog_; }
  DirtyDialog& dirty_dialog() const { return *dirty_dialog_; }
  LayMan& lay_man() const { return *lay_man_; }
  AudioPlayer& audio_player() const { return *audio_player_; }
  VideoPlayer& video_player() const { return *video_player_; }
  BBoxDialog& bbox_dialog() const { return *bbox_dialog_; }
  OTXDialog& otx_dialog() const { return *otx_dialog_; }
  MainWindow& main_window() const { return *main_window_; }
  MapView& map_view() const { return *map_view_; }
  // The craft icon, or a do-nothing one while none was made.
  Craft& craft() const { return craft_ ? *craft_ : null_craft(); }

  void set_list_box(ListBox* list_box);
  void set_fake_home(FakeHome* fake_home);
  void set_mdialog(MDialog* mdialog);
  void set_mission_pix(MissionPix* mission_pix);
  void set_tovo_markers(TOVOMarkers* tovo_markers);
  void set_gcs_icon(GCSIcon* gcs_icon);
  void set_radar_view(RadarView* radar_view);
  void set_safe_home_dialog(SafeHomeDialog* safe_home_dialog);
  void set_nav_status(NavStatus* nav_status);
  void set_gps_info_view(GPSInfoView* gps_info_view);
  void set_gps_status(GPSStatus* gps_status);
  void set_flight_box(FlightBox* flight_box);
  void set_dirn_box(DirnBox* dirn_box);
  void set_vario_box(VarioBox* vario_box);
  void set_art_win(ArtWin* art_win);
  void set_radio_status(RadioStatus* radio_status);
  void set_telemetry_stats(TelemetryStats* telemetry_stats);
  void set_odo_view(OdoView* odo_view);
  void set_nav_config(NavConfig* nav_config);
  void set_sticks_stick_window(SticksStickWindow* sticks_stick_window);
  void set_switch_dialog(SwitchDialog* switch_dialog);
  void set_dirty_dialog(DirtyDialog* dirty_dialog);
  void set_lay_man(LayMan* lay_man);
  void set_audio_player(AudioPlayer* audio_player);
  void set_video_player(VideoPlayer* video_player);
  void set_bbox_dialog(BBoxDialog* bbox_dialog);
  void set_otx_dialog(OTXDialog* otx_dialog);
  void set_main_window(MainWindow* main_window);
  void set_map_view(MapView* map_view);
  // Takes the craft icon over; a null pointer drops it.
  void set_craft(std::unique_ptr<Craft> craft) { craft_ = std::move(craft); }
  bool has_craft() const { return craft_ != nullptr; }

 private:
  static Craft& null_craft();

  ListBox* list_box_;
  FakeHome* fake_home_;
  MDialog* mdialog_;
  MissionPix* mission_pix_;
  TOVOMarkers* tovo_markers_;
  GCSIcon* gcs_icon_;
  RadarView* radar_view_;
  SafeHomeDialog* safe_home_dialog_;
  NavStatus* nav_status_;
  GPSInfoView* gps_info_view_;
  GPSStatus* gps_status_;
  FlightBox* flight_box_;
  DirnBox* dirn_box_;
  VarioBox* vario_box_;
  ArtWin* art_win_;
  RadioStatus* radio_status_;
  TelemetryStats* telemetry_stats_;
  OdoView* odo_view_;
  NavConfig* nav_config_;
  SticksStickWindow* sticks_stick_window_;
  SwitchDialog* switch_dialog_;
  DirtyDialog* dirty_dialog_;
  LayMan* lay_man_;
  AudioPlayer* audio_player_;
  VideoPlayer* video_player_;
  BBoxDialog* bbox_dialog_;
  OTXDialog* otx_dialog_;
  MainWindow* main_window_;
  MapView* map_view_;
  std::unique_ptr<Craft> craft_;
};
