// SPDX-License-Identifier: GPL-3.0-or-later
// LinkStats: the link statistics of the main link, as the statistics panel and the link log
// line show them.
//
// The figures live in AppState::stats; this fills them from the main link's counters and
// the poll-cycle sums, and starts them again for a new connection or after a time-out.
#pragma once

struct AppState;
class MWSerial;
class Neighbours;

class LinkStats {
 public:
  LinkStats(AppState& state, MWSerial& link, Neighbours& neighbours)
      : state_(state), link_(link), neighbours_(neighbours) {}

  // Copies the main link's counters into the statistics when it is open, and sets the
  // average poll cycle from the cycle sums (0 while no cycle completed).
  void gen_serial_stats();
  // Refreshes first when messages were counted, then zeroes the cycle sums and every
  // figure, and blanks the statistics and radio panels.
  void init_sstats();
  // Refreshes, then writes the statistics line to the program log.
  void show_serial_stats();

 private:
  AppState& state_;
  MWSerial& link_;
  Neighbours& neighbours_;
};
