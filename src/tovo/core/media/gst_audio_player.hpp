// SPDX-License-Identifier: GPL-3.0-or-later
// GstAudioPlayer: alarm sounds, each played once through a "playbin" of its own.
//
// play() returns at once; sounds may overlap. Each playback keeps its element and bus until
// its end of stream, or until its bus reports an error ("Audio: %s\n"), and then lets them
// go. A name that cannot be made a file URI is logged ("Audio: Failed to open %s\n"); a
// relative name is taken from the current folder. Without the "playbin" factory nothing
// plays and that is logged once. Main loop only (the bus watches run there).
#pragma once

#include <sigc++/sigc++.h>

#include <string>
#include <string_view>

#include "core/neighbours/audio_player.hpp"

class GstAudioPlayer : public AudioPlayer {
 public:
  // `audio_sink`: the factory of the sink each sound plays into; empty for playbin's own
  // choice (the tests play into "fakesink").
  explicit GstAudioPlayer(std::string audio_sink = {}) : audio_sink_(std::move(audio_sink)) {}

  void play(std::string_view file) override;

  // After each playback: its URI, and whether it reached its end (false: a bus error).
  sigc::signal<void(const std::string&, bool)>& signal_done() { return done_; }

 private:
  std::string audio_sink_;
  bool missing_logged_ = false;
  sigc::signal<void(const std::string&, bool)> done_;
};
