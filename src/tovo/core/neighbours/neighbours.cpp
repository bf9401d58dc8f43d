// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/neighbours/neighbours.hpp"

namespace {

// The do-nothing implementations keep no state, so one of each serves every Neighbours.
NullListBox null_list_box;
NullFakeHome null_fake_home;
NullMDialog null_mdialog;
NullMissionPix null_mission_pix;
NullTOVOMarkers null_tovo_markers;
NullGCSIcon null_gcs_icon;
NullRadarView null_radar_view;
NullSafeHomeDialog null_safe_home_dialog;
NullNavStatus null_nav_status;
NullGPSInfoView null_gps_info_view;
// Its get_visible() is false, so a caller that checks visibility before update() treats the dialog
// as closed.
NullGPSStatus null_gps_status;
NullFlightBox null_flight_box;
NullDirnBox null_dirn_box;
NullVarioBox null_vario_box;
NullArtWin null_art_win;
NullRadioStatus null_radio_status;
NullTelemetryStats null_telemetry_stats;
NullOdoView null_odo_view;
NullNavConfig null_nav_config;
NullSticksStickWindow null_sticks_stick_window;
NullSwitchDialog null_switch_dialog;
NullDirtyDialog null_dirty_dialog;
// Inherits load_init() from LayMan, which returns false, so without a real manager the layout
// looks like that of a first start.
NullLayMan null_lay_man;
NullAudioPlayer null_audio_player;
NullVideoPlayer null_video_player;
NullBBoxDialog null_bbox_dialog;
NullOTXDialog null_otx_dialog;
// Its inhibit() returns 0, the cookie that means refused, and item_visible() is false for every
// dock panel.
NullMainWindow null_main_window;
NullMapView null_map_view;
// Shared craft that null_craft() hands out. It is no member's default, unlike the objects above,
// and is separate from the NullCraft that NullMapView::new_craft allocates for its caller on each
// call.
NullCraft null_craft_icon;

}  // namespace

// Every pointer starts at a do-nothing object, so a neighbour can be called before the window has
// set the real one. Only addresses of objects with static storage are taken, so they stay valid
// however long a Neighbours lives. A new neighbour needs three matching pieces here: its null
// object, its initialiser and the fallback in its setter.
Neighbours::Neighbours()
    : list_box_(&null_list_box),
      fake_home_(&null_fake_home),
      mdialog_(&null_mdialog),
      mission_pix_(&null_mission_pix),
      tovo_markers_(&null_tovo_markers),
      gcs_icon_(&null_gcs_icon),
      radar_view_(&null_radar_view),
      safe_home_dialog_(&null_safe_home_dialog),
      nav_status_(&null_nav_status),
      gps_info_view_(&null_gps_info_view),
      gps_status_(&null_gps_status),
      flight_box_(&null_flight_box),
      dirn_box_(&null_dirn_box),
      vario_box_(&null_vario_box),
      art_win_(&null_art_win),
      radio_status_(&null_radio_status),
      telemetry_stats_(&null_telemetry_stats),
      odo_view_(&null_odo_view),
      nav_config_(&null_nav_config),
      sticks_stick_window_(&null_sticks_stick_window),
      switch_dialog_(&null_switch_dialog),
      dirty_dialog_(&null_dirty_dialog),
      lay_man_(&null_lay_man),
      audio_player_(&null_audio_player),
      video_player_(&null_video_player),
      bbox_dialog_(&null_bbox_dialog),
      otx_dialog_(&null_otx_dialog),
      main_window_(&null_main_window),
      map_view_(&null_map_view) {}

// Returns a reference to the one shared object, so a caller must not delete it or put it in a
// unique_ptr.
Craft& Neighbours::null_craft() { return null_craft_icon; }

// The pattern of all the setters below: a null argument puts the do-nothing object back, so the
// pointer never becomes null. For example, after set_list_box(nullptr), get_lastid() gives 0 and
// to_mission() a default Mission. The setter deletes nothing, so the caller keeps the object alive
// until it is replaced.
void Neighbours::set_list_box(ListBox* list_box) {
  list_box_ = list_box ? list_box : &null_list_box;
}
void Neighbours::set_fake_home(FakeHome* fake_home) {
  fake_home_ = fake_home ? fake_home : &null_fake_home;
}
// With the fallback in place, run() calls the answer with nullopt before it returns, so callers
// must cope with the callback arriving inside the call.
void Neighbours::set_mdialog(MDialog* mdialog) { mdialog_ = mdialog ? mdialog : &null_mdialog; }
void Neighbours::set_mission_pix(MissionPix* mission_pix) {
  mission_pix_ = mission_pix ? mission_pix : &null_mission_pix;
}
void Neighbours::set_tovo_markers(TOVOMarkers* tovo_markers) {
  tovo_markers_ = tovo_markers ? tovo_markers : &null_tovo_markers;
}
void Neighbours::set_gcs_icon(GCSIcon* gcs_icon) {
  gcs_icon_ = gcs_icon ? gcs_icon : &null_gcs_icon;
}
void Neighbours::set_radar_view(RadarView* radar_view) {
  radar_view_ = radar_view ? radar_view : &null_radar_view;
}
void Neighbours::set_safe_home_dialog(SafeHomeDialog* safe_home_dialog) {
  safe_home_dialog_ = safe_home_dialog ? safe_home_dialog : &null_safe_home_dialog;
}
// Only the pointer changes. Settings given to the previous panel, such as set_audio_status,
// set_replay_mode or logspeak_init, are not passed on to the new one.
void Neighbours::set_nav_status(NavStatus* nav_status) {
  nav_status_ = nav_status ? nav_status : &null_nav_status;
}
void Neighbours::set_gps_info_view(GPSInfoView* gps_info_view) {
  gps_info_view_ = gps_info_view ? gps_info_view : &null_gps_info_view;
}
void Neighbours::set_gps_status(GPSStatus* gps_status) {
  gps_status_ = gps_status ? gps_status : &null_gps_status;
}
void Neighbours::set_flight_box(FlightBox* flight_box) {
  flight_box_ = flight_box ? flight_box : &null_flight_box;
}
void Neighbours::set_dirn_box(DirnBox* dirn_box) {
  dirn_box_ = dirn_box ? dirn_box : &null_dirn_box;
}
void Neighbours::set_vario_box(VarioBox* vario_box) {
  vario_box_ = vario_box ? vario_box : &null_vario_box;
}
void Neighbours::set_art_win(ArtWin* art_win) { art_win_ = art_win ? art_win : &null_art_win; }
void Neighbours::set_radio_status(RadioStatus* radio_status) {
  radio_status_ = radio_status ? radio_status : &null_radio_status;
}
void Neighbours::set_telemetry_stats(TelemetryStats* telemetry_stats) {
  telemetry_stats_ = telemetry_stats ? telemetry_stats : &null_telemetry_stats;
}
void Neighbours::set_odo_view(OdoView* odo_view) {
  odo_view_ = odo_view ? odo_view : &null_odo_view;
}
// Capabilities given to the previous object through setup() are not repeated, and show() does
// nothing before the first setup().
void Neighbours::set_nav_config(NavConfig* nav_config) {
  nav_config_ = nav_config ? nav_config : &null_nav_config;
}
void Neighbours::set_sticks_stick_window(SticksStickWindow* sticks_stick_window) {
  sticks_stick_window_ = sticks_stick_window ? sticks_stick_window : &null_sticks_stick_window;
}
void Neighbours::set_switch_dialog(SwitchDialog* switch_dialog) {
  switch_dialog_ = switch_dialog ? switch_dialog : &null_switch_dialog;
}
void Neighbours::set_dirty_dialog(DirtyDialog* dirty_dialog) {
  dirty_dialog_ = dirty_dialog ? dirty_dialog : &null_dirty_dialog;
}
void Neighbours::set_lay_man(LayMan* lay_man) { lay_man_ = lay_man ? lay_man : &null_lay_man; }
void Neighbours::set_audio_player(AudioPlayer* audio_player) {
  audio_player_ = audio_player ? audio_player : &null_audio_player;
}
void Neighbours::set_video_player(VideoPlayer* video_player) {
  video_player_ = video_player ? video_player : &null_video_player;
}
void Neighbours::set_bbox_dialog(BBoxDialog* bbox_dialog) {
  bbox_dialog_ = bbox_dialog ? bbox_dialog : &null_bbox_dialog;
}
void Neighbours::set_otx_dialog(OTXDialog* otx_dialog) {
  otx_dialog_ = otx_dialog ? otx_dialog : &null_otx_dialog;
}
// Labels, check buttons and action states are not copied to the new window. A cookie from
// inhibit() was issued by the window set at that time.
void Neighbours::set_main_window(MainWindow* main_window) {
  main_window_ = main_window ? main_window : &null_main_window;
}
// Craft icons and overlays made by the previous map belong to whoever holds their unique_ptr, and
// this call neither moves nor removes them.
void Neighbours::set_map_view(MapView* map_view) {
  map_view_ = map_view ? map_view : &null_map_view;
}
