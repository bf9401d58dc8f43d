// SPDX-License-Identifier: GPL-3.0-or-later
// Announcements: starts and stops the periodic spoken reports of the flight.
//
// For now the entries the arming and the audio toggle call; they do nothing until the
// announcements land. Main loop only.
#pragma once

class Announcements {
 public:
  // Starts the periodic announcements, unless they run or audio is off.
  void start_audio() {}
  // The audio toggle changed.
  void audio_toggled(bool /*on*/) {}
};
