// SPDX-License-Identifier: GPL-3.0-or-later
// ShapeDialog's geometry: the points of a regular polygon or circle around a centre, used by
// the shape dialog's answer and by the map's range rings. The dialog itself is a window of
// its own; this is the part without the toolkit.
#pragma once

#include <vector>

class ShapeDialog {
 public:
  struct ShapePoint {
    double lat = 0.0;      // degrees
    double lon = 0.0;      // degrees
    double bearing = 0.0;  // from the centre, degrees
    int no = 0;            // from 0
  };

  // n + 1 points (the last on the first, closing the shape) at `radius` metres around
  // (lat, lon), the first at bearing `start`, stepping 360 / n degrees in `direction` (+1
  // clockwise, -1 anticlockwise). No points for n below 1.
  static std::vector<ShapePoint> mkshape(int n, int direction, double lat, double lon,
                                         double radius, double start);
};
