// SPDX-License-Identifier: GPL-3.0-or-later
// RecordingNeighbours: one recording fake of each neighbour, all writing to one log.
//
// install() hands them to a Neighbours value; the craft icon is left to the core, which
// makes it through the map (the recording map then makes a recording craft).
#pragma once

#include "core/neighbours/neighbours.hpp"
#include "neighbour_log.hpp"
#include "recording_map.hpp"
#include "recording_mission_editing.hpp"
#include "recording_panels.hpp"
#include "recording_session.hpp"
#include "recording_window.hpp"

struct RecordingNeighbours {
  NeighbourLog log;

  RecordingListBox list_box{log};
  RecordingFakeHome fake_home{log};
  RecordingMDialog mdialog{log};
  RecordingMissionPix mission_pix{log};
  RecordingTOVOMarkers tovo_markers{log};
  RecordingGCSIcon gcs_icon{log};
  RecordingRadarView radar_view{log};
  RecordingSafeHomeDialog safe_home_dialog{log};
  RecordingNavStatus nav_status{log};
  RecordingGPSInfoView gps_info_view{log};
  RecordingGPSStatus gps_status{log};
  RecordingFlightBox flight_box{log};
  RecordingDirnBox dirn_box{log};
  RecordingVarioBox vario_box{log};
  RecordingArtWin art_win{log};
  RecordingRadioStatus radio_status{log};
  RecordingTelemetryStats telemetry_stats{log};
  RecordingOdoView odo_view{log};
  RecordingNavConfig nav_config{log};
  RecordingSticksStickWindow sticks_stick_window{log};
  RecordingSwitchDialog switch_dialog{log};
  RecordingDirtyDialog dirty_dialog{log};
  RecordingLayMan lay_man{log};
  RecordingAudioPlayer audio_player{log};
  RecordingVideoPlayer video_player{log};
  RecordingBBoxDialog bbox_dialog{log};
  RecordingOTXDialog otx_dialog{log};
  RecordingMainWindow main_window{log};
  RecordingMapView map_view{log};

  RecordingNeighbours() = default;
  RecordingNeighbours(const RecordingNeighbours&) = delete;
  RecordingNeighbours& operator=(const RecordingNeighbours&) = delete;

  // Hands every fake to `n`.
  void install(Neighbours& n);
};
