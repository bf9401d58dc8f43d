// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/wp_replicator.hpp"

#include <vector>

#include "link/protocol/msp_action.hpp"

// Builds a whole new list from the untouched original (points up to the run's end, the copies,
// then the tail) and hands it to the mission only once every check has passed. With five points,
// run 2 to 3 and count 2, moved_by is 4 and a JUMP to 5 becomes 9.
bool WPReplicator::replicate(Mission& ms, unsigned start, unsigned end, int count) {
  const auto ways = ms.ways();
  const int64_t n = static_cast<int64_t>(ways.size());
  // Both ends are widened before subtracting, so start above end gives a length below 1 instead of
  // a wrapped unsigned.
  const int64_t len = static_cast<int64_t>(end) - static_cast<int64_t>(start) + 1;
  if (start < 1 || len < 1 || static_cast<int64_t>(end) > n || count < 0) return false;
  if (n + len * (static_cast<int64_t>(count) - 1) > MAX_POINTS) return false;

  // The points after the run are pushed back by every copy inserted before them.
  const int64_t moved_by = len * count;
  std::vector<MissionItem> out;
  out.reserve(static_cast<size_t>(n + moved_by));
  auto push = [&](MissionItem it) {
    if (it.action == static_cast<int32_t>(MSPAction::JUMP) &&
        it.param1 > static_cast<int32_t>(end)) {
      it.param1 = static_cast<int32_t>(it.param1 + moved_by);
    }
    it.no = static_cast<int32_t>(out.size() + 1);
    out.push_back(it);
  };
  for (unsigned i = 0; i < end; ++i) push(ways[i]);
  for (int c = 0; c < count; ++c) {
    for (unsigned i = start - 1; i < end; ++i) push(ways[i]);
  }
  for (size_t i = end; i < ways.size(); ++i) push(ways[i]);
  ms.set_ways(std::move(out));
  return true;
}
