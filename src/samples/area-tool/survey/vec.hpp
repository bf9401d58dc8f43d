// SPDX-License-Identifier: GPL-3.0-or-later
// Vec: a point or a direction in the planner's flat plane, whose coordinates are
// degrees (x the longitude, y the latitude).
#pragma once

struct Vec {
  double x = 0.0;
  double y = 0.0;
};
