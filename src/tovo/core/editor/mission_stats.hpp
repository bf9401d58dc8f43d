// SPDX-License-Identifier: GPL-3.0-or-later
// mission_stats: the editor's mission statistics without the toolkit. The dry run measures
// the rows' mission the way the controller flies it (MissionPreviewer's check pass), gives
// each leg's starting row its leg text and the last leg's end row the total, and the path
// length, flying and loiter times; the label and a waypoint marker's hover text are made
// from those. Distances are shown in the display units (units::), read at every call.
//
// Every step walks the rows once: the legs find their rows through a table made once per
// run, since the statistics are recomputed at every motion of a marker drag.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/geo.hpp"
#include "core/editor/mission_previewer.hpp"
#include "core/editor/wp_rows.hpp"

namespace mission_stats {

struct DryRun {
  // False for an indeterminate path; the figures are then 0.
  bool ok = true;
  double dist = 0.0;  // metres, extra legs included
  int loiter = 0;     // seconds
  int time = 0;       // seconds, 3 for every leg
  // The leg texts: row index and its text, in leg order (a row may come twice: the later
  // text is the one kept).
  std::vector<std::pair<size_t, std::string>> tips;
  // Set when the mission had two points or more: the rows' count is then the last id.
  bool measured = false;
  // The previewer of this run (two points or more), the editor's until the next run.
  std::shared_ptr<MissionPreviewer> previewer;
};

// The dry run over the rows, legs without a speed of their own flown at `leg_speed` m/s;
// `extra_nm` is a further distance (nautical miles) that belongs to the path.
DryRun dry_run(const std::vector<WpRow>& rows, double leg_speed, double extra_nm);

// "%02d:%02d" of minutes and seconds.
std::string show_time(int secs);
// A row's leg text: to the point after index `next` (0-based), or the total when next < 0.
std::string leg_text(int next, double course, double leg, double total, double time);
// The mission-statistics label of the rows and their dry run.
std::string label(bool empty, const DryRun& run);
// The hover text of the marker numbered wp_no; `elevation` is the cached ground elevation
// of that point, `home` the mission home while it is shown. None when no row has the number.
std::optional<std::string> marker_tip(const std::vector<WpRow>& rows, int wp_no,
                                      std::optional<int> elevation,
                                      std::optional<geo::Position> home);

}  // namespace mission_stats
