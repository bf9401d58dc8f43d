// SPDX-License-Identifier: GPL-3.0-or-later
// MissionPix: the preview pictures of mission files.
//
// After a mission file is saved (and on request) the core has the map draw the mission and
// keep a picture of it in the user's cache folder, named by the file, for the file chooser's
// preview.
//
// Signals the core handles: none.
#pragma once

#include <string_view>

#include "mission/mission.hpp"

class MissionPix {
 public:
  virtual ~MissionPix() = default;

  // Draws the mission on the map and writes its cached picture for the file `file`.
  virtual void get_mission_pix(const Mission& mission, std::string_view file) = 0;
};

class NullMissionPix : public MissionPix {
 public:
  void get_mission_pix(const Mission&, std::string_view) override {}
};
