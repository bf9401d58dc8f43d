// SPDX-License-Identifier: GPL-3.0-or-later
// AudioPlayer: plays a sound file once (the alarms).
//
// Signals the core handles: none.
#pragma once

#include <string_view>

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;

  // Plays the file; a name that cannot be made a URI is logged and not played.
  virtual void play(std::string_view file) = 0;
};

class NullAudioPlayer : public AudioPlayer {
 public:
  void play(std::string_view) override {}
};
