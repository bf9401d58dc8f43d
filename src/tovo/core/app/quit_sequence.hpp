// SPDX-License-Identifier: GPL-3.0-or-later
// QuitSequence: how the program ends, from the "quit" action or the closing of the main
// window, over the core's parts.
//
// request() first asks whether unsaved mission changes may be dropped; once they may, the
// sequence runs at once and in a fixed order: the shutting-down flag (which the link and
// replay endings read, so they leave the window alone), the dock layout when asked, the
// main link, the MQTT client, the radar links, the mission list, the replay, the D-Bus
// "Quit" signal, the exit command (waited for) and last the window. A request made while
// the question is open or the sequence runs is ignored, so a second click cannot quit
// twice. What the core does not hold (the window, the dock helper, the mission set's
// question) it reaches through the hooks; an unset hook is skipped, and an
// unset question counts as "nothing unsaved". Main loop only.
#pragma once

#include <functional>

class TovoCore;

class QuitSequence {
 public:
  struct Hooks {
    // Asks about unsaved missions and answers true to go on, false when the user cancelled.
    std::function<void(std::function<void(bool proceed)> answer)> check_mission_clean;
    // Whether the mission list's dock window floats (stored in setting tote-float-p).
    std::function<bool()> tote_floating;
    // Takes the main window from the application, which then ends its run.
    std::function<void()> remove_window;
  };

  QuitSequence(TovoCore& core, Hooks hooks) : core_(core), hooks_(std::move(hooks)) {}

  // The "quit" action: with the dock layout saved. Closing the window: without.
  void request(bool save_layout);
  // The quit question is open.
  bool asking() const { return asking_; }

 private:
  void cleanup(bool save_layout);

  TovoCore& core_;
  Hooks hooks_;
  bool asking_ = false;
};
