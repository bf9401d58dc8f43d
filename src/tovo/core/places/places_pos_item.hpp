// SPDX-License-Identifier: GPL-3.0-or-later
// PlacesPosItem: one stored place, a named map position with an optional zoom level.
// Plain value type: copying a list of them copies the names.
#pragma once

#include <string>

struct PlacesPosItem {
  std::string name;
  double lat = 0.0;  // degrees
  double lon = 0.0;  // degrees
  int zoom = -1;     // -1 when the places file gives none

  bool operator==(const PlacesPosItem&) const = default;
};
