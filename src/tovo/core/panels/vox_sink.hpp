// SPDX-License-Identifier: GPL-3.0-or-later
// VoxSink: where the navigation status panel sends its announcement codes, and the switch
// that starts and stops speech.
//
// The panel decides which changes deserve a sentence; the sink says whether speech is on
// and whether a speech thread exists (the triggers test one or the other) and takes the
// codes. SpeechSwitch is the real one, the tests record the codes. Main loop only.
#pragma once

#include <optional>
#include <string_view>

#include "core/speech/audio_thread.hpp"

class VoxSink {
 public:
  virtual ~VoxSink() = default;

  // Speech is on.
  virtual bool speech_on() const = 0;
  // A speech thread exists; a code queued without one is dropped.
  virtual bool has_thread() const = 0;
  virtual void message(AudioThread::Vox code, bool urgent) = 0;

  // Speech on: the back end set up on the first call, then a new speech thread.
  virtual void start(std::optional<std::string_view> voice, bool dot_decimal,
                     std::optional<std::string_view> command) = 0;
  // Speech off: the queue emptied, the thread ended and joined.
  virtual void stop() = 0;
};
