// SPDX-License-Identifier: GPL-3.0-or-later
// MissionPix: the preview pictures of mission files.
//
// After a mission file is saved (and on request) the core has the map draw the mission and
// keep a picture of it in the user's cache folder, named by the file, for the file chooser's
// preview.
//
// Signals the core handles: none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mission/mission.hpp"

class MissionPix {
 public:
  virtual ~MissionPix() = default;

  // Draws the mission on the map and writes its cached picture for the file `file`.
  virtual void get_mission_pix(const Mission& mission, std::string_view file) = 0;
  // Where the cached picture of the file `file` is kept (it need not exist yet); none when
  // there is no cache folder.
  virtual std::optional<std::string> cached_mission_image(std::string_view /*file*/) {
    return std::nullopt;
  }
  // A plain drawing of the file's longest mission, width x height, as PNG bytes; none
  // when the file holds no mission. Why it failed goes to `error`.
  virtual std::optional<std::vector<uint8_t>> flat_earth_png(std::string_view /*file*/,
                                                             int /*width*/, int /*height*/,
                                                             std::string* error) {
    if (error) *error = "no map pictures";
    return std::nullopt;
  }
};

class NullMissionPix : public MissionPix {
 public:
  void get_mission_pix(const Mission&, std::string_view) override {}
};
