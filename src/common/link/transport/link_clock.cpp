// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transport/link_clock.hpp"

#include <glib.h>

LinkClock LinkClock::system() {
  return LinkClock{[] { return static_cast<int64_t>(g_get_monotonic_time()); },
                   [] { return Glib::DateTime::create_now_local(); }};
}
