// SPDX-License-Identifier: GPL-3.0-or-later
// set_pos_rules: the position dialog's decisions without the toolkit: its list of places,
// how a typed answer becomes a position, and the core's move of the map on "new-pos".
// Main loop only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/places/places.hpp"

class TovoCore;
class TovoSettings;

namespace set_pos {

// "Default" at the settings' default position, then the stored places in their order.
std::vector<Places::PosItem> place_list(const TovoSettings& settings,
                                        const std::vector<Places::PosItem>& stored);

// The entries' texts for a place, in the format display-dms chooses.
struct Texts {
  std::string lat, lon;
};
Texts texts_for(const Places::PosItem& place, bool dms);

// The first place of that name.
std::optional<Places::PosItem> find(const std::vector<Places::PosItem>& list,
                                    std::string_view name);

// The position the OK answer names. With an empty longitude, a latitude text that splits
// at single blanks into exactly two parts holds both ("51.5 -0.12").
struct Position {
  double lat = 0, lon = 0;
  int zoom = -1;  // -1 keeps the map's zoom
};
Position answer(std::string_view lat_text, std::string_view lon_text, int active,
                const std::vector<Places::PosItem>& list);

// The "new-pos" handler: moves the map from an idle callback, to the zoom unless it is -1.
void move_map(TovoCore& core, const Position& pos);

}  // namespace set_pos
