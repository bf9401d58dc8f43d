// SPDX-License-Identifier: GPL-3.0-or-later
// WPReplicator: repeats a run of consecutive mission points in place. The copies follow
// the run directly and the whole mission is renumbered.
#pragma once

#include <cstdint>

#include "mission/mission.hpp"

class WPReplicator {
 public:
  // The most points a replication may leave, counted one copy short (an accepted result can
  // pass it by the run's length).
  static constexpr int64_t MAX_POINTS = 60;

  // Inserts `count` further copies of points start..end (1-based, inclusive) after point
  // `end`. Refused, leaving the mission as it is, when the run is not inside the mission
  // (start from 1, start not above end, end not past the last point), count is negative or
  // the result would pass MAX_POINTS. JUMP targets past the run move with the points they
  // name, so the rest of the mission keeps its meaning; targets inside the run stay.
  static bool replicate(Mission& ms, unsigned start, unsigned end, int count);
};
