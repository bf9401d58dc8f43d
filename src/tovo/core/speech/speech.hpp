// SPDX-License-Identifier: GPL-3.0-or-later
// speech: one pair of calls, init and say, in front of the speech synthesisers espeak-ng,
// speech-dispatcher and flite. None of them is linked: each library is opened at run time
// and its entry points are looked up by name, so a missing library or symbol only means
// that engine is unavailable. With no engine, sentences go to the program log.
//
// set_api and init run on the main thread before the speech thread exists; say runs on the
// speech thread only, so an engine is never entered from two threads.
#pragma once

#include "core/app/tovo_enums.hpp"

#include <array>
#include <optional>
#include <string>

namespace speech {

// Engine names indexed by TOVOSPEAKER_API value.
inline constexpr std::array<const char*, 5> TOVO_SPEAKERS = {"none", "espeak", "speechd", "flite",
                                                             "external"};

// The engines built in, as bits: 0 espeak, 1 speech-dispatcher, 2 flite.
int get_speech_api_mask();

// The engine number whose name is `name` and whose bit is in the mask (1 to 4), else 0.
int api_from_name(const std::string& name);

// 1 espeak, 2 speech-dispatcher, 3 flite; any other value (low byte) leaves the choice as is.
void set_api(int api);

// Runs the chosen engine's initialiser with the voice. Returns the engine number on
// success, 0 on failure, after which every sentence is logged as "null speech say %s\n".
int init(const std::string& voice);

// Speaks the text; returns when it has been spoken (or logged).
void say(const std::string& text);

// speech-dispatcher's voice type for a voice name ("male2" 2 ... "child_female" 8, else 1).
int speechd_voice_type(const std::string& voice);

// A flite voice text "file[,stretch]": the voice file (may be empty) and the duration stretch
// (0 when absent or not a number).
struct FliteVoice {
  std::string file;
  double stretch = 0.0;
};
FliteVoice flite_parse_voice(const std::string& voice);

// For runs without a sound device: espeak synthesises into a callback and flite into
// nothing instead of playing. Must be set before init.
void set_render_only(bool on);
// Utterances that produced sound data while rendering only.
int rendered_utterances();

}  // namespace speech
