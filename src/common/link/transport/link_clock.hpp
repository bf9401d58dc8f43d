// SPDX-License-Identifier: GPL-3.0-or-later
// LinkClock: the two clocks a link reads, replaceable so that traffic statistics and the
// raw link log come out the same in every test run.
#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <functional>

struct LinkClock {
  // Monotonic microseconds; never 0 in practice, as 0 means "no time noted yet".
  std::function<int64_t()> monotonic_us;
  // The local wall-clock time, for the raw log's file name.
  std::function<Glib::DateTime()> now_local;

  // The system's monotonic clock and local time.
  static LinkClock system();
};
