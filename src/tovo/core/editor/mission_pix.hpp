// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the mission pictures shown beside mission files: where a file's map
// snapshot is cached, the snapshot's size, and the plain thumbnail's track (drawn by the
// window's side on a green field when no snapshot exists).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mission/mission.hpp"

namespace mission_pix {

// The cache file of mission file mfn: "<cache>/<md5 of the name>.png", the name's ending
// made ".mission" first so that the JSON and XML files of one base name share a picture.
// cache_dir defaults to "tovo" in the user's cache folder, which is created when missing.
std::string cached_mission_image(const std::string& mfn, const std::string& cache_dir = {});

// The snapshot's size for a map window of w x h: 256 along the longer side. None for a
// window without a size.
struct Size {
  int width = 0;
  int height = 0;
};
std::optional<Size> snapshot_size(int w, int h);

}  // namespace mission_pix

namespace flat_earth {

// The thumbnail of a mission: its size and the track's points in pixels (y downwards).
struct Track {
  int width = 0;
  int height = 0;
  std::vector<std::pair<double, double>> points;
};

// The mission of the set with the most points (the first among equals), or none.
const Mission* longest(const std::vector<Mission>& missions);
// The track of the waypoints and holds of ms scaled into 256 pixels, or none when they have
// no extent to scale (none at all, a single one, or all on one line where a side rounds to
// 0 pixels).
std::optional<Track> track(const Mission& ms);

}  // namespace flat_earth
