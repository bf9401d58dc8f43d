// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/speech_switch.hpp"

#include <unistd.h>

#include <string>

#include "base/tovo_log.hpp"
#include "core/speech/speech.hpp"
#include "core/speech/speech_program.hpp"

namespace {

constexpr int kFlite = 3;

}  // namespace

// A null state is replaced by a fresh one, so every thread gets a state to read.
SpeechSwitch::SpeechSwitch(std::shared_ptr<AnnounceState> state) : state_(std::move(state)) {
  if (!state_) state_ = std::make_shared<AnnounceState>();
}

// The thread was given this descriptor, so it must be ended before the close. 0 stands for no
// program and is never closed.
SpeechSwitch::~SpeechSwitch() {
  stop();
  if (input_ > 0) ::close(input_);
}

void SpeechSwitch::message(AudioThread::Vox code, bool urgent) {
  if (thread_) thread_->message(code, urgent);
}

void SpeechSwitch::start(std::optional<std::string_view> voice, bool dot_decimal,
                         std::optional<std::string_view> command) {
  if (!set_up_) {
    // Set before the attempt, so a failed spawn isn't retried; input_ then stays 0. Later calls
    // ignore a different voice or command.
    set_up_ = true;
    input_ = 0;
    if (command) {
      const std::string cmd(*command);
      std::string error;
      if (auto fd = speech_program::start(cmd, &error))
        input_ = *fd;
      else
        TovoLog::message("spawn \"%s\", %s\n", cmd.c_str(), error.c_str());
    } else {
      engine_ = speech::init(voice ? std::string(*voice) : std::string("default"));
      const auto name = static_cast<size_t>(engine_) < speech::TOVO_SPEAKERS.size()
                            ? speech::TOVO_SPEAKERS[static_cast<size_t>(engine_)]
                            : "none";
      TovoLog::message("Initialised \"%s\" for speech%s\n", name,
                       engine_ == kFlite ? ", nicely" : "");
    }
  }
  // The old thread is joined before its successor starts, so two never run over the same state and
  // pipe.
  if (thread_) stop();
  thread_ = AudioThread::create(engine_ == kFlite, state_);
  thread_->start(dot_decimal, input_);
  on_ = true;
}

// DONE goes in after the clearing and before join(), which blocks the caller until the thread has
// ended. Calling it again without a thread does nothing more.
void SpeechSwitch::stop() {
  on_ = false;
  if (!thread_) return;
  thread_->clear();
  thread_->message(AudioThread::Vox::DONE, false);
  thread_->join();
  thread_.reset();
}
