// SPDX-License-Identifier: GPL-3.0-or-later
// Announcements: starts and stops the periodic spoken reports of the flight.
//
// The audio toggle switches speech on and off. On, the speech back end is started with the
// voice of the chosen engine and the navigation panel speaks its report at once and then
// every "speak-interval" seconds through the core's timers, except while a replay is
// paused; off, the timer ends and speech is closed. The audio test action speaks its
// phrase, switching speech on for a second when it was off. The flags live in
// AppState::Speech. Main loop only.
#pragma once

#include <optional>
#include <string>

#include "core/app/timers.hpp"

class TovoCore;

class Announcements {
 public:
  explicit Announcements(TovoCore& core) : core_(core) {}
  ~Announcements();
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  // Starts the periodic announcements, unless they run or audio is off.
  void start_audio();
  // The audio toggle changed.
  void audio_toggled(bool on);
  // The audio test action.
  void audio_test();
  // The announcements run.
  bool running() const;

  // The voice of the chosen speech back end, from the settings (none for no back end).
  std::optional<std::string> voice() const;

 private:
  TovoCore& core_;
  Timers::Id test_off_ = 0;  // the audio test's switch-off, while pending
};
