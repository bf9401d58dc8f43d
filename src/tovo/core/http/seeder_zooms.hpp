// SPDX-License-Identifier: GPL-3.0-or-later
// The tile seeder dialog's zoom levels: the range it opens with for the map's zoom and the
// source's levels, and how the two spin buttons keep minimum <= maximum.
#pragma once

namespace seeder_zooms {

struct Range {
  int min = 0;
  int max = 0;
};

// The map's zoom as the maximum and four levels less as the minimum, each held inside the
// source's levels (so no negative level is ever seeded).
Range initial(int zoom, int source_min, int source_max);

// After one spin changed: a minimum above the maximum snaps back to the maximum, a maximum
// below the minimum snaps up to the minimum.
Range after_min_changed(Range r);
Range after_max_changed(Range r);

}  // namespace seeder_zooms
