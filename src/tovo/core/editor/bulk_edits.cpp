// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/editor/bulk_edits.hpp"

#include <cmath>

#include "base/tovo_log.hpp"
#include "core/editor/wp_replicator.hpp"

namespace {

// Changes the altitude, speed or position of selected rows in place, and repeats a run of points
// to build a new list. The in-place commands take row indices, ignore those past the end and
// return whether the caller has something to follow up. replicate() works on point numbers
// instead, which replicate_prefill() derives from the selection, and leaves its input rows
// untouched.
constexpr double METRES_PER_NM = 1852.0;

bool flies_a_leg(MSPAction a) {
  return a != MSPAction::RTH && a != MSPAction::SET_POI && a != MSPAction::JUMP &&
         a != MSPAction::SET_HEAD;
}

}  // namespace

namespace bulk_edits {

bool set_alts(std::vector<WpRow>& rows, std::span<const size_t> selected, double alt, bool all) {
  bool changed = false;
  for (size_t i : selected) {
    if (i >= rows.size() || wp_rows::is_modifier(rows[i].action)) continue;
    WpRow& r = rows[i];
    if (!all && r.alt != 0) continue;
    // Truncation goes towards zero: 12.9 gives 12 and -12.9 gives -12.
    const int v = static_cast<int>(std::trunc(alt));
    changed = changed || r.alt != v;
    r.alt = v;
  }
  return changed;
}

bool set_speeds(std::vector<WpRow>& rows, std::span<const size_t> selected, double speed,
                bool all) {
  bool changed = false;
  for (size_t i : selected) {
    if (i >= rows.size() || !flies_a_leg(rows[i].action)) continue;
    WpRow& r = rows[i];
    // A reference, so that the test and the write below reach the same field of the row.
    double& column = r.is(MSPAction::POSHOLD_TIME) ? r.int2 : r.int1;
    if (!all && column != 0.0) continue;
    changed = changed || column != speed;
    column = speed;
  }
  return changed;
}

bool shift(std::vector<WpRow>& rows, std::span<const size_t> selected, double dlat, double dlon,
           int dalt) {
  if (dlat == 0.0 && dlon == 0.0 && dalt == 0) return false;
  for (size_t i : selected) {
    if (i >= rows.size()) continue;
    WpRow& r = rows[i];
    if (wp_rows::is_modifier(r.action)) continue;
    geo::Position p{r.lat, r.lon};
    // posit() gets its distance in nautical miles, so 926 m is passed as 0.5. A zero offset skips
    // the call and leaves the coordinates exactly as they were; the step east starts from the
    // point already moved north.
    if (dlat != 0.0) p = geo::posit(p.lat, p.lon, 0.0, dlat / METRES_PER_NM, true);
    if (dlon != 0.0) p = geo::posit(p.lat, p.lon, 90.0, dlon / METRES_PER_NM, true);
    r.lat = p.lat;
    r.lon = p.lon;
    r.alt += dalt;
  }
  // Reports that an offset was given, not that a row moved: an empty selection also returns true.
  return true;
}

std::optional<geo::Position> shape_centre(const std::vector<WpRow>& rows,
                                          std::span<const size_t> selected) {
  if (selected.size() != 1 || selected[0] >= rows.size()) return std::nullopt;
  const WpRow& r = rows[selected[0]];
  if (!r.is(MSPAction::SET_POI)) return std::nullopt;
  return geo::Position{r.lat, r.lon};
}

RepRange replicate_prefill(const std::vector<WpRow>& rows, std::span<const size_t> selected,
                           bool have_rth) {
  // Leaves a final RTH out of the range: 10 rows give 9. The test for an empty list keeps 0 - 1
  // from wrapping to 4294967295.
  const unsigned n = static_cast<unsigned>(rows.size()) - (have_rth && !rows.empty() ? 1U : 0U);
  if (selected.size() < 2) return {1, n};
  RepRange r{static_cast<unsigned>(wp_rows::number_of(rows, selected.front())), n};
  // Walks back from the last selected row to one that is not RTH; if there is none, the end stays
  // at n. Taking the start from the front expects the selection in ascending order.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < rows.size() && !rows[*it].is(MSPAction::RTH)) {
      r.end = static_cast<unsigned>(wp_rows::number_of(rows, *it));
      break;
    }
  }
  return r;
}

std::optional<std::vector<WpRow>> replicate(const std::vector<WpRow>& rows, unsigned start,
                                            unsigned end, unsigned count) {
  // Signed and wide, so that a count of 0 or a long run cannot wrap the size into range.
  const int64_t size = static_cast<int64_t>(rows.size()) +
                       (static_cast<int64_t>(end) - start + 1) * (static_cast<int64_t>(count) - 1);
  // Ten rows with points 3 to 5 and count 3 give 10 + 3 * 2 = 16. Count 0 would give 10 - 3 = 7
  // and pass the size test, so it is refused separately.
  if (count == 0 || start >= end || size > MAX_REPLICATED_ROWS) {
    TovoLog::message("Invalid replication %u %u %u (%lld)\n", start, end, count,
                     static_cast<long long>(size));
    return std::nullopt;
  }
  Mission ms;
  // The replicator works on a Mission, so the rows are converted to items and imported again
  // afterwards.
  ms.set_ways(wp_rows::to_items(rows));
  WPReplicator::replicate(ms, start, end, static_cast<int>(count));
  return wp_rows::import_mission(ms, false).rows;
}

}  // namespace bulk_edits
