// SPDX-License-Identifier: GPL-3.0-or-later
// The elevation profile: points along the flown path, their altitudes, the rework against the
// terrain, the revised item altitudes and the climb/dive report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "home_position.hpp"
#include "mission.hpp"
#include "stop.hpp"

namespace pe {

enum PointSet : uint8_t { kSetNone = 0, kSetHome = 1, kSetRth = 2, kSetAltered = 3 };

struct Point {
  double x = 0;  // longitude
  double y = 0;  // latitude
  double d = 0;  // distance along the path, metres
  int gz = 0;    // ground elevation
  int mz = 0;    // mission altitude; after the fill, height above the home ground
  int az = 0;    // altitude above sea level the mission implies
  int xz = 0;    // adjusted altitude above sea level
  int8_t flag = 0;
  // The item's number; 0 for home, -1 for the return-home point. Held wide so that missions
  // of more than 127 items still map back to their items.
  int wpno = 0;
  std::string wpname;
  uint8_t set = kSetNone;
};

struct ProfileSettings {
  int margin = 0;
  int rth_alt = 0;
  bool no_mission_alts = false;
  int force_alt = -1;
  bool upland = false;
};

// Upper bounds of the JUMP walk: a mission cannot make the profile grow without end.
constexpr size_t kMaxProfilePoints = 1024;
constexpr size_t kMaxWalkSteps = 65536;

// Warnings (a skipped JUMP, a cut walk) go to standard error.
std::vector<Point> get_points(const Mission& m, const HomePosition& home);

void update_details(std::vector<Point>& pts, const std::vector<int>& elev,
                    const ProfileSettings& s);

void rework(std::vector<Point>& pts, const std::vector<int>& samples, int margin);

// Writes the adjusted altitudes into the items (the revised mission's altitudes).
MaybeStop revise_altitudes(Mission& m, std::vector<Point>& pts, const ProfileSettings& s);

// The climb/dive lines; with `use_adjusted` the adjusted altitudes are compared.
std::string climb_dive_text(const std::vector<Point>& pts, bool use_adjusted);

// The points as a JSON array.
std::string profile_json(const std::vector<Point>& pts);

}  // namespace pe
