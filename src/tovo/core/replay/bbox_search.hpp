// SPDX-License-Identifier: GPL-3.0-or-later
// Where a blackbox log flew: its first good GPS fix (the base position that centres the map
// and picks the time zone), and the box around all its good fixes.
//
// Both read the decoder's merged CSV ("--stdout --index n --merge-gps file"). The base
// position is asked synchronously with a 15 s bound; the box is found by BBoxFinder on a
// thread of its own, whose result reaches the main loop by an idle call at priority 200 and
// which is joined by a second one, also when the decoder could not be started.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/replay/log_index.hpp"

namespace bbox_search {

// The position offset added to every position read from a log, when enabled.
struct Offset {
  double lat = 0, lon = 0;
  bool enabled = false;
};

// The decoder's arguments for the merged CSV of log `log` (from 1).
std::vector<std::string> csv_argv(const std::string& decoder, const std::string& file, int log);

// The first good fix with both coordinates non-zero, with the offset; logged.
std::optional<log_index::Fix> base_position(const std::string& decoder, const std::string& file,
                                            int log, const Offset& offset, int timeout_ms = 15000);

struct Box {
  double left = 999, bottom = 999, right = -999, top = -999;  // min lon, min lat, max lon, max lat
  // A box was widened by at least one fix and lies on the globe.
  bool valid() const {
    return bottom > -90 && top < 90 && left > -180 && right < 180 && bottom <= top && left <= right;
  }
};
// The box of every good fix of the CSV the decoder prints (blocking).
Box find_box(const std::string& decoder, const std::string& file, int log, const Offset& offset);

}  // namespace bbox_search

class BBoxFinder {
 public:
  using Found = std::function<void(const bbox_search::Box& box)>;
  BBoxFinder() = default;
  ~BBoxFinder();
  BBoxFinder(const BBoxFinder&) = delete;
  BBoxFinder& operator=(const BBoxFinder&) = delete;

  // Starts a search; `found` runs on the main loop with a valid box only.
  void find(const std::string& decoder, const std::string& file, int log,
            const bbox_search::Offset& offset, Found found);
  // A search thread is still to be joined.
  bool busy() const;

 private:
  struct Job;
  std::vector<std::shared_ptr<Job>> jobs_;
};
