// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_neighbours.hpp"

// Registers the address of every fake in this struct with a Neighbours value, so that calls made
// through it end up in the shared log. What is handed over are plain pointers to members, not new
// objects, so this struct must stay alive for as long as anything can call them through `n`.
void RecordingNeighbours::install(Neighbours& n) {
  n.set_list_box(&list_box);
  n.set_fake_home(&fake_home);
  n.set_mdialog(&mdialog);
  n.set_mission_pix(&mission_pix);
  n.set_tovo_markers(&tovo_markers);
  n.set_gcs_icon(&gcs_icon);
  n.set_radar_view(&radar_view);
  n.set_safe_home_dialog(&safe_home_dialog);
  n.set_nav_status(&nav_status);
  n.set_gps_info_view(&gps_info_view);
  n.set_gps_status(&gps_status);
  n.set_flight_box(&flight_box);
  n.set_dirn_box(&dirn_box);
  n.set_vario_box(&vario_box);
  n.set_art_win(&art_win);
  n.set_radio_status(&radio_status);
  n.set_telemetry_stats(&telemetry_stats);
  n.set_odo_view(&odo_view);
  n.set_nav_config(&nav_config);
  n.set_sticks_stick_window(&sticks_stick_window);
  n.set_switch_dialog(&switch_dialog);
  n.set_dirty_dialog(&dirty_dialog);
  n.set_lay_man(&lay_man);
  n.set_audio_player(&audio_player);
  n.set_video_player(&video_player);
  n.set_bbox_dialog(&bbox_dialog);
  n.set_otx_dialog(&otx_dialog);
  n.set_main_window(&main_window);
  n.set_map_view(&map_view);
}
