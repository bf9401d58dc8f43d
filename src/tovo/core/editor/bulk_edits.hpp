// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's bulk commands on the selected rows: altitudes, leg speeds, a shift by
// metres, the centre of a shape and the replication of a run of points. The list store
// copies its rows out, these rules change them, and the store writes them back (and
// renumbers where a rule says so).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/editor/wp_rows.hpp"

namespace bulk_edits {

// The editor's own bound on a replication, above the replicator's.
constexpr int64_t MAX_REPLICATED_ROWS = 120;

// ALT of every selected geographic row becomes alt (whole metres, truncated); with all
// false only rows at 0 change. True when a row changed.
bool set_alts(std::vector<WpRow>& rows, std::span<const size_t> selected, double alt, bool all);

// The leg speed (P2 of POSHOLD_TIME, P1 otherwise) of every selected row that flies a leg
// becomes speed (m/s); RTH, SET_POI, JUMP and SET_HEAD rows are left. With all false only
// speeds at 0 change. True when a row changed (the statistics are then recomputed).
bool set_speeds(std::vector<WpRow>& rows, std::span<const size_t> selected, double speed, bool all);

// Moves the selected rows with a position (all but RTH, JUMP and SET_HEAD) by dlat metres
// north and dlon metres east along rhumb lines, and adds dalt to their altitude. False when
// all three are 0: nothing happens; otherwise the caller renumbers the list.
bool shift(std::vector<WpRow>& rows, std::span<const size_t> selected, double dlat, double dlon,
           int dalt);

// The centre of "Add shape": the position of the selected row when exactly one row is
// selected and it is a SET_POI row (a list may hold several), else none (the item is then
// insensitive).
std::optional<geo::Position> shape_centre(const std::vector<WpRow>& rows,
                                          std::span<const size_t> selected);

// The replication dialog's first and last point as it opens.
struct RepRange {
  unsigned start = 1;
  unsigned end = 1;
};
RepRange replicate_prefill(const std::vector<WpRow>& rows, std::span<const size_t> selected,
                           bool have_rth);

// The rows after replicating points start..end count more times, or none when the editor
// refuses (count 0, start not below end, or more than MAX_REPLICATED_ROWS rows; logged as
// "Invalid replication"). When the replicator's own limit refuses, the rows come back
// unchanged, renumbered.
std::optional<std::vector<WpRow>> replicate(const std::vector<WpRow>& rows, unsigned start,
                                            unsigned end, unsigned count);

}  // namespace bulk_edits
