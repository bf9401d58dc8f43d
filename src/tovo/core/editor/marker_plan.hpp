// SPDX-License-Identifier: GPL-3.0-or-later
// marker_plan: what the map draws for the editor's rows, decided without the map: which
// rows get a marker, with which glyph and colour, which markers lie on the mission path,
// where the home leg meets the path, the jump lines, and the plain points of a mission
// picture. The map's markers object turns a plan into map actors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geo.hpp"
#include "core/editor/wp_rows.hpp"
#include "mission/mission.hpp"

namespace marker_plan {

// A map colour, components 0 to 255.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba kPathColour{255, 0, 0, 128};
inline constexpr Rgba kHomePathColour{255, 160, 0, 128};
inline constexpr Rgba kJumpColour{237, 81, 215, 200};
inline constexpr Rgba kTipColour{32, 32, 32, 160};
inline constexpr Rgba kMissionHomeColour{140, 67, 67, 160};

struct Glyph {
  std::string text;  // glyph, a blank and the number
  Rgba colour;
};

// The glyph table: text and background of a marker drawn as `kind`.
Glyph text_for(MSPAction kind, std::string_view number, bool rth_next, bool jump_forward,
               bool fly_by_home, bool rth_lands);

// One waypoint marker.
struct Marker {
  size_t row = 0;                          // index of its row
  int no = 0;                              // its number (IDX read as a number; 0 when empty)
  MSPAction kind = MSPAction::UNASSIGNED;  // as drawn
  Glyph glyph;
  bool on_path = false;   // appended to the mission path
  bool draggable = true;  // fly-by-home markers stand on the mission home
  bool fly_by_home = false;
  bool moves_rth = false;  // its drags move the home leg's waypoint end
};

// The marker of the row at index (which must be a row that gets one).
Marker single(const std::vector<WpRow>& rows, size_t index, bool no_path, bool rth_lands);

// A dashed line from marker `origin` to marker `target`.
struct JumpLine {
  int origin = 0;
  int target = 0;
  bool long_dash = false;  // a jump back to a lower number
  bool operator==(const JumpLine&) const = default;
};

struct Plan {
  std::vector<Marker> markers;
  // The home leg's waypoint end: the index into markers of the path node it stands on (the
  // last path node when the latest RTH row was met); none when no RTH row found a path.
  std::optional<size_t> rth_node;
  std::vector<JumpLine> jumps;
};

// The whole mission: markers in row order, path membership (every marker after the first
// POSHOLD_UNLIM, LAND or RTH row stays off the path), the home leg's end and the jumps.
Plan plan(const std::vector<WpRow>& rows, bool rth_lands);

// The jump lines of the rows; `have` tells whether a marker of a number exists.
std::vector<JumpLine> jump_lines(const std::vector<WpRow>& rows, const std::vector<int>& numbers);

// The plain points that stand for a whole mission in its picture.
struct TempPoint {
  geo::Position pos;
  Rgba colour;
};
Rgba temp_colour(int action);
std::vector<TempPoint> temp_points(const Mission& ms, std::optional<geo::Position> mission_home);

// Nautical miles between two points.
double leg_nm(geo::Position a, geo::Position b);

}  // namespace marker_plan
