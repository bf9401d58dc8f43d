// SPDX-License-Identifier: GPL-3.0-or-later
// Altitude modes and the LAND offset: the editor's rows converted between altitudes relative
// to home and above mean sea level, a LAND point's ground offset, and the fly-by-home rows
// that follow the mission home. The list store copies its rows out, these rules change them
// and the store writes them back.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/editor/wp_rows.hpp"

namespace alt_modes {

// The value the altitude-mode dialog carries and hands back: CLEAR_SELECTION is always
// set by the editor, HOME_SHOWN when the editor showed the mission home for this use.
constexpr int HOME_SHOWN = 1;
constexpr int CLEAR_SELECTION = 2;

// P3 bit 0: the altitude is above mean sea level.
inline bool is_absolute(const WpRow& r) { return (r.int3 & 1) != 0; }

struct ModeCount {
  int relative = 0;
  int absolute = 0;
};
// The selected rows that are not modifier rows, by altitude mode.
ModeCount count_modes(const std::vector<WpRow>& rows, std::span<const size_t> selected);
// The mode the conversion dialog opens with: ABSOLUTE when fewer selected rows are
// absolute than relative, else RELATIVE.
ListBoxALTMODES preset(const ModeCount& c);

// The LAND row the offset is for: the one selected row when it is a LAND row, else none.
std::optional<size_t> selected_land(const std::vector<WpRow>& rows,
                                    std::span<const size_t> selected);

// The positions whose ground elevations a reference needs, in order: the home (HOME), the
// first row that is not RTH, SET_POI, JUMP or SET_HEAD (WPONE), and with LANDR or LANDA the
// LAND row the offset is for (the selected one; the first LAND row when none is selected).
std::vector<geo::Position> points_for(const std::vector<WpRow>& rows, int reference,
                                      const geo::Position& home, std::span<const size_t> selected);

// Every non-modifier row not already in mode: ALT ± ground, P3 bit 0 set to mode (its other
// bits kept), and a LAND row's non-zero P2 (its integer part) ± ground the same way. True
// when a row changed.
bool update_altmode(std::vector<WpRow>& rows, ListBoxALTMODES mode, int ground);

// The offset of the selected LAND row from elevations {reference ground, LAND ground}: the
// LAND ground for an absolute altitude, else the difference. Needs exactly one selected LAND
// row and two values; otherwise nothing changes. True when the row was set.
bool update_land_offset(std::vector<WpRow>& rows, std::span<const size_t> selected,
                        std::span<const int> elevations);

// What the dialog's answer does with the service's reply (values, for the asked points):
// a reply is used only when it holds one value per point asked.
bool apply_reply(std::vector<WpRow>& rows, std::span<const size_t> selected, ListBoxALTMODES mode,
                 int reference, int manual, size_t asked, std::span<const int> reply);

// Moves every fly-by-home row (FLAG 72) to the position; gives the numbers of the points
// moved, whose markers follow.
std::vector<int> update_fby(std::vector<WpRow>& rows, double lat, double lon);

}  // namespace alt_modes
