// SPDX-License-Identifier: GPL-3.0-or-later
// DragThrottle: when a vertex drag rebuilds the mission. A rebuild on every motion event
// would keep the main loop busy, so rebuilds during a drag are more than 20 ms apart by
// the events' own times (milliseconds of the windowing system, which wrap round: the
// difference is taken unsigned); the drag's end always rebuilds.
#pragma once

#include <cstdint>

class DragThrottle {
 public:
  static constexpr uint32_t kMinGapMs = 20;

  // The press that starts a drag.
  void pressed(uint32_t time) { last_ = time; }
  // A motion event: true when it is to rebuild, which then counts from its time.
  bool motion(uint32_t time) {
    if (static_cast<uint32_t>(time - last_) <= kMinGapMs) return false;
    last_ = time;
    return true;
  }
  uint32_t last() const { return last_; }

 private:
  uint32_t last_ = 0;
};
