// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/speech/speech.hpp"

#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/speech/utterance_wait.hpp"

#include <espeak-ng/speak_lib.h>
#include <libspeechd.h>

#include <dlfcn.h>
#include <glib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace speech {

namespace {

// flite's types are used through pointers only; the voice's first two members are fixed
// by its C layout (name, features).
struct cst_features;
struct cst_lexicon;
struct cst_voice {
  const char* name;
  cst_features* features;
};

using flite_init_t = int (*)();
using flite_add_lang_t = int (*)(const char*, void (*)(cst_voice*), cst_lexicon* (*)());
using flite_voice_load_t = cst_voice* (*)(const char*);
using flite_tts_t = float (*)(const char*, cst_voice*, const char*);
using feat_set_float_t = void (*)(cst_features*, const char*, float);
using feat_string_t = const char* (*)(const cst_features*, const char*);
using usenglish_init_t = void (*)(cst_voice*);
using cmulex_init_t = cst_lexicon* (*)();
using register_voice_t = cst_voice* (*)(const char*);

using init_fn = int (*)(const std::string&);
using say_fn = void (*)(const std::string&);

// The installed libraries carry versioned names only; the development link name comes last.
void* open_library(std::initializer_list<const char*> names, int flags) {
  // The first name that opens wins, so order is preference. The handle is never closed, because
  // the function pointers looked up from it stay in use.
  for (const char* n : names) {
    if (void* h = dlopen(n, flags)) return h;
  }
  return nullptr;
}

// A null library gives a null pointer, so callers need to test only the result. The cast is
// unchecked: F has to match the library's real signature.
template <typename F>
F lookup(void* lib, const char* name) {
  return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

// The one set of engine data, filled by the initialisers and read by the say functions. init and
// say are set as a pair.
struct State {
  init_fn init = nullptr;
  say_fn say = nullptr;
  bool render_only = false;
  // Atomic because the speech thread adds to it while another thread may read the count.
  std::atomic<int> rendered{0};

  decltype(&espeak_Synth) es_synth = nullptr;
  decltype(&espeak_Synchronize) es_sync = nullptr;
  std::atomic<bool> es_had_samples{false};

  SPDConnection* spd = nullptr;
  decltype(&spd_say) spd_say_fn = nullptr;
  UtteranceWait spd_wait;

  flite_tts_t fl_tts = nullptr;
  cst_voice* fl_voice = nullptr;
};

// The C callbacks get no pointer of ours, so they reach the state through this function; it is
// built on first use.
State& st() {
  static State s;
  return s;
}

// Returns 0, the failure value, so init() reports no engine and null_say stays in place.
int null_init(const std::string&) { return 0; }
void null_say(const std::string& text) { TovoLog::message("null speech say %s\n", text.c_str()); }

// Synthesis delivers its sound in blocks and may end with a call without samples, hence the test.
// Returning 0 lets it go on.
int espeak_callback(short* wav, int numsamples, espeak_EVENT*) {
  if (wav && numsamples > 0) st().es_had_samples = true;
  return 0;
}

int espeak_init(const std::string& voice) {
  auto& s = st();
  void* lib = open_library({"libespeak-ng.so.1", "libespeak.so.1", "libespeak-ng.so"}, RTLD_LAZY);
  if (!lib) return 0;
  auto initialize = lookup<decltype(&espeak_Initialize)>(lib, "espeak_Initialize");
  if (!initialize) return 0;
  const auto mode = s.render_only ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_PLAYBACK;
  // On success the call returns the sample rate, so only -1 means failure.
  if (initialize(mode, 0, nullptr, 0) == -1) return 0;
  if (s.render_only) {
    if (auto cb = lookup<decltype(&espeak_SetSynthCallback)>(lib, "espeak_SetSynthCallback")) {
      cb(espeak_callback);
    }
  }
  // The callback and the voice are optional, unlike the two calls looked up next: without either
  // of those the engine counts as unavailable.
  if (auto set_voice = lookup<decltype(&espeak_SetVoiceByName)>(lib, "espeak_SetVoiceByName")) {
    set_voice(voice.c_str());
  }
  s.es_synth = lookup<decltype(&espeak_Synth)>(lib, "espeak_Synth");
  s.es_sync = lookup<decltype(&espeak_Synchronize)>(lib, "espeak_Synchronize");
  return s.es_synth && s.es_sync ? 1 : 0;
}

void espeak_say(const std::string& text) {
  auto& s = st();
  // Cleared for each sentence, so that one sentence adds at most 1 to the count, however many
  // blocks the callback sees.
  s.es_had_samples = false;
  // The size includes the terminating zero, and an end position of 0 means no limit.
  s.es_synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr,
             nullptr);
  // Playback is asynchronous, so this wait is what makes say() return only after the sentence has
  // been spoken.
  s.es_sync();
  if (s.es_had_samples) ++s.rendered;
}

// Serves both end and cancel: a cancelled sentence has to release the waiting speaker too.
void speechd_finished(size_t, size_t, SPDNotificationType) { st().spd_wait.notify(); }

int speechd_init(const std::string& voice) {
  auto& s = st();
  void* lib = open_library({"libspeechd.so.2", "libspeechd.so"}, RTLD_LAZY);
  if (!lib) return 0;
  auto open2 = lookup<decltype(&spd_open2)>(lib, "spd_open2");
  if (!open2) return 0;
  // Threaded mode gives the connection a thread of its own for reading events; the notifications
  // below arrive on it.
  s.spd = open2("tovo", nullptr, nullptr, SPD_MODE_THREADED, nullptr, 1, nullptr);
  if (!s.spd) return 0;
  if (auto f = lookup<decltype(&spd_set_language)>(lib, "spd_set_language")) f(s.spd, "en");
  if (auto f = lookup<decltype(&spd_set_voice_type)>(lib, "spd_set_voice_type")) {
    f(s.spd, static_cast<SPDVoiceType>(speechd_voice_type(voice)));
  }
  if (auto f = lookup<decltype(&spd_set_volume)>(lib, "spd_set_volume")) f(s.spd, -50);
  if (auto f = lookup<decltype(&spd_set_notification_on)>(lib, "spd_set_notification_on")) {
    // Both callbacks are in place before the events are switched on, so none arrives without a
    // handler.
    s.spd->callback_end = speechd_finished;
    s.spd->callback_cancel = speechd_finished;
    f(s.spd, SPD_END);
    f(s.spd, SPD_CANCEL);
  }
  s.spd_say_fn = lookup<decltype(&spd_say)>(lib, "spd_say");
  return s.spd_say_fn ? 2 : 0;
}

void speechd_say(const std::string& text) {
  auto& s = st();
  if (!s.spd) return;
  // A failed send is never notified, and a daemon that dies mid-sentence never notifies:
  // the bound keeps the speech thread (and the switch-off that joins it) from hanging.
  s.spd_wait.send_and_wait([&] { return s.spd_say_fn(s.spd, SPD_TEXT, text.c_str()) >= 0; },
                           std::chrono::seconds(60));
}

int flite_init_engine(const std::string& voice) {
  auto& s = st();
  void* lib = open_library({"libflite.so.1", "libflite.so"}, RTLD_NOW);
  // If the library did not open, lookup gives null and control falls through to the return at the
  // end.
  auto init = lookup<flite_init_t>(lib, "flite_init");
  if (init) {
    init();
    auto add_lang = lookup<flite_add_lang_t>(lib, "flite_add_lang");
    auto voice_load = lookup<flite_voice_load_t>(lib, "flite_voice_load");
    auto set_float = lookup<feat_set_float_t>(lib, "feat_set_float");
    auto fstring = lookup<feat_string_t>(lib, "feat_string");
    auto tts = lookup<flite_tts_t>(lib, "flite_text_to_speech");
    void* eng = open_library({"libflite_usenglish.so.1", "libflite_usenglish.so"}, RTLD_NOW);
    void* lex = open_library({"libflite_cmulex.so.1", "libflite_cmulex.so"}, RTLD_NOW);
    auto us_init = lookup<usenglish_init_t>(eng, "usenglish_init");
    auto lex_init = lookup<cmulex_init_t>(lex, "cmulex_init");
    // The tests run left to right, so a language is registered only once every needed function is
    // known. The language goes in under two names, and both registrations have to succeed.
    if (eng && lex && add_lang && voice_load && tts && us_init && lex_init && fstring &&
        set_float && add_lang("eng", us_init, lex_init) == 1 &&
        add_lang("usenglish", us_init, lex_init) == 1) {
      // This library is required even when a voice file is given, because fl_tts is set only
      // inside this branch.
      void* slt = open_library({"libflite_cmu_us_slt.so.1", "libflite_cmu_us_slt.so"}, RTLD_NOW);
      if (slt) {
        auto reg = lookup<register_voice_t>(slt, "register_cmu_us_slt");
        const FliteVoice fv = flite_parse_voice(voice);
        cst_voice* v = nullptr;
        if (!fv.file.empty()) v = voice_load(fv.file.c_str());
        // The built-in voice is used when no file was named or the file did not load, but not when
        // an earlier call already left a voice.
        if (!v && !s.fl_voice && reg) v = reg(nullptr);
        if (v) {
          s.fl_voice = v;
          // 0 means that no stretch was given, so the voice keeps its own speed; values above 1
          // slow it down.
          if (fv.stretch != 0.0) {
            set_float(v->features, "duration_stretch", static_cast<float>(fv.stretch));
          }
          const char* name = fstring(v->features, "name");
          TovoLog::message("flite voice = %s\n", name ? name : "");
        }
        s.fl_tts = tts;
      }
    }
  }
  return s.fl_voice && s.fl_tts ? 3 : 0;
}

void flite_say(const std::string& text) {
  auto& s = st();
  // The call returns the length of the speech in seconds; "none" synthesises without playing.
  const float secs = s.fl_tts(text.c_str(), s.fl_voice, s.render_only ? "none" : "play");
  if (s.render_only && secs > 0) ++s.rendered;
}

// Makes say() and init() callable before any set_api(); a pair already chosen is left alone.
void ensure_slots() {
  auto& s = st();
  if (!s.init) {
    s.init = null_init;
    s.say = null_say;
  }
}

}  // namespace

// 7 is binary 111, the bits of engines 1 to 3.
int get_speech_api_mask() { return 7; }

int api_from_name(const std::string& name) {
  const int mask = get_speech_api_mask();
  // Starts at 1, so "none" gives 0. Engine i has bit i - 1: "external" is 4 and needs bit 8, which
  // 7 lacks, so it gives 0 as well.
  for (int i = 1; i <= 4; ++i) {
    if (name == TOVO_SPEAKERS[i] && (mask & (1 << (i - 1)))) return i;
  }
  return 0;
}

void set_api(int api) {
  auto& s = st();
  ensure_slots();
  // Only the low byte counts: 0x102 selects 2. Nothing is opened here; that waits for init().
  switch (api & 0xff) {
    case 1:
      s.init = espeak_init;
      s.say = espeak_say;
      break;
    case 2:
      s.init = speechd_init;
      s.say = speechd_say;
      break;
    case 3:
      s.init = flite_init_engine;
      s.say = flite_say;
      break;
    default: break;
  }
}

int init(const std::string& voice) {
  auto& s = st();
  ensure_slots();
  const int r = s.init(voice);
  // Only say is replaced, and null_say then stays until set_api() chooses again.
  if (r == 0) s.say = null_say;
  return r;
}

void say(const std::string& text) {
  ensure_slots();
  st().say(text);
}

int speechd_voice_type(const std::string& voice) {
  static constexpr std::pair<const char*, int> types[] = {
      {"male2", 2},   {"male3", 3},      {"female1", 4},      {"female2", 5},
      {"female3", 6}, {"child_male", 7}, {"child_female", 8},
  };
  // The match is exact and case-sensitive, so "male1", "Male2" and an empty text all give 1.
  for (const auto& [name, type] : types) {
    if (voice == name) return type;
  }
  return 1;
}

FliteVoice flite_parse_voice(const std::string& voice) {
  FliteVoice fv;
  const auto comma = voice.find(',');
  // Without a comma the count is npos and the whole text is the file. "a.flitevox,1.3" gives that
  // file and 1.3; ",1.3" gives an empty file, which leads to the built-in voice.
  fv.file = voice.substr(0, comma);
  if (comma != std::string::npos) {
    bool found = false;
    const double d = text::leading_double(std::string_view(voice).substr(comma + 1), &found);
    if (found) fv.stretch = d;
  }
  return fv;
}

// espeak reads this flag once, in its initialiser, while flite reads it at each sentence.
void set_render_only(bool on) { st().render_only = on; }

int rendered_utterances() { return st().rendered; }

}  // namespace speech
