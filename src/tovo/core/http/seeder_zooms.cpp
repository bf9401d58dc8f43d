// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/http/seeder_zooms.hpp"

#include <algorithm>

namespace seeder_zooms {

// Fits zoom levels into a source's range and mends a range after one end moved: zoom 2 with levels
// 0 to 18 opens as 0 to 2.
Range initial(int zoom, int source_min, int source_max) {
  // std::clamp needs a low bound no higher than the high one.
  source_max = std::max(source_min, source_max);
  return {std::clamp(zoom - 4, source_min, source_max), std::clamp(zoom, source_min, source_max)};
}

Range after_min_changed(Range r) {
  if (r.min > r.max) r.min = r.max;
  return r;
}

Range after_max_changed(Range r) {
  if (r.max < r.min) r.max = r.min;
  return r;
}

}  // namespace seeder_zooms
