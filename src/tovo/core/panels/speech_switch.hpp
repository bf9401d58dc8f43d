// SPDX-License-Identifier: GPL-3.0-or-later
// SpeechSwitch: switches speech on and off and hands the announcement codes to the speech
// thread of the moment.
//
// The back end is set up once, at the first switch-on: the external speech program is
// started (its input pipe is kept for every later thread, and it keeps running while speech
// is off), or else the speech engine chosen at start-up is initialised with the voice
// ("default" when none). Each switch-on then makes a new AudioThread over the shared
// AnnounceState, spelling numbers nicely for flite (engine 3). The application has one, so
// the set-up happens once per process. Main loop only.
#pragma once

#include <memory>

#include "core/panels/vox_sink.hpp"
#include "core/speech/announce_state.hpp"

class SpeechSwitch : public VoxSink {
 public:
  explicit SpeechSwitch(std::shared_ptr<AnnounceState> state);
  // Ends a running speech thread and closes the program's input.
  ~SpeechSwitch() override;
  SpeechSwitch(const SpeechSwitch&) = delete;
  SpeechSwitch& operator=(const SpeechSwitch&) = delete;

  bool speech_on() const override { return on_; }
  bool has_thread() const override { return thread_ != nullptr; }
  void message(AudioThread::Vox code, bool urgent) override;
  void start(std::optional<std::string_view> voice, bool dot_decimal,
             std::optional<std::string_view> command) override;
  void stop() override;

  // The engine number the set-up gave (0 with the external program or none).
  int engine() const { return engine_; }
  // The external program's input, 0 when there is none.
  int program_input() const { return input_; }
  // The back end has been set up.
  bool set_up() const { return set_up_; }

 private:
  std::shared_ptr<AnnounceState> state_;
  bool set_up_ = false;
  int engine_ = 0;
  int input_ = 0;
  bool on_ = false;
  std::shared_ptr<AudioThread> thread_;
};
