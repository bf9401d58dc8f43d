// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the GTK main loop of a GUI test for a while.
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <thread>

inline void spin_for(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}
