// SPDX-License-Identifier: GPL-3.0-or-later
// The home position given as text ("51.5 -1.2", "51.5;-1.2", "51.5,-1.2", or with decimal
// commas "51,5;-1,2" and "51,5,-1,2").
#pragma once

#include <string>

namespace pe {

struct HomePosition {
  double lat = 0;
  double lon = 0;
  bool set = false;
};

HomePosition parse_home(const std::string& text);

}  // namespace pe
