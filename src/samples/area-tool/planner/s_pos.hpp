// SPDX-License-Identifier: GPL-3.0-or-later
// SPos: one position of the area planner, latitude then longitude in degrees. A plain
// value, copied byte for byte.
#pragma once

struct SPos {
  double lat = 0.0;
  double lon = 0.0;
};
