// SPDX-License-Identifier: GPL-3.0-or-later
// The periodic announcements: the voice of each speech back end, the speech start-up
// arguments, the speech timer on the manual clock (skipped while a replay is paused), the
// audio toggle, and the audio test's one-second switch-on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/vehicle/announcements.hpp"
#include "core_harness.hpp"

using testsupport::CoreHarness;
using Check = MainWindow::Check;

namespace {

// The key is written and then explicitly read in again, so a test does not depend on a change
// notice arriving by itself.
void set_string(CoreHarness& h, const char* key, const std::string& value) {
  h.settings->get_settings()->set_string(key, value);
  h.settings->read_settings(key);
}
void set_interval(CoreHarness& h, uint32_t seconds) {
  h.settings->get_settings()->set_uint("speak-interval", seconds);
  h.settings->read_settings("speak-interval");
}

// The window's check button as GTK makes it: setting it to another state emits "toggled",
// which the window hands to the core.
class ToggleWindow : public RecordingMainWindow {
 public:
  // The core is held by reference and must outlive this window. The audio test declares the window
  // after the harness, so the window is destroyed first.
  ToggleWindow(NeighbourLog& log, TovoCore& core) : RecordingMainWindow(log), core_(core) {}
  void set_check_active(Check check, bool active) override {
    // The old state must be read before the base call records the new one, or no change would ever
    // be seen.
    const bool was = checks[check];
    RecordingMainWindow::set_check_active(check, active);
    // Setting the state the button already has emits nothing. The call into the core is nested, so
    // whatever it logs comes before anything the caller does next.
    if (check == Check::audio_cb && was != active) core_.on_audio_toggled(active);
  }

 private:
  TovoCore& core_;
};

TEST(Announcements, VoiceAndStartArgumentsByBackEnd) {
  struct Case {
    TOVOSPEAKER_API api;
    const char* evoice;
    const char* uilang;
    std::string command;
    const char* entry;
  };
  // Each back end takes its voice from its own place. For ESPEAK "default" becomes en and "de"
  // passes through, while SPEECHD ignores that setting and takes female2. NONE and EXTERNAL get no
  // voice even with "de" set. The second argument is true just for the language "ev".
  const std::vector<Case> cases = {
      {TOVOSPEAKER_API::NONE, "de", "en", "", "NavStatus.logspeak_init(none, false, none)"},
      {TOVOSPEAKER_API::ESPEAK, "default", "en", "", "NavStatus.logspeak_init(en, false, none)"},
      {TOVOSPEAKER_API::ESPEAK, "de", "ev", "", "NavStatus.logspeak_init(de, true, none)"},
      {TOVOSPEAKER_API::SPEECHD, "default", "ev", "",
       "NavStatus.logspeak_init(female2, true, none)"},
      {TOVOSPEAKER_API::FLITE, "default", "", "",
       "NavStatus.logspeak_init(/voices/slt.flitevox, false, none)"},
      {TOVOSPEAKER_API::EXTERNAL, "de", "en", "say -f -",
       "NavStatus.logspeak_init(none, false, say -f -)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // The voice command is a start-up option, so it has to be filled in before the harness builds
    // the core.
    cli::Options opts;
    opts.voice_command = c.command;
    CoreHarness h(CoreHarness::with_cli(opts, false));
    // All the voice settings are filled in for every case, so picking the wrong back end's voice
    // would show in the logged arguments.
    set_string(h, "espeak-voice", c.evoice);
    set_string(h, "speechd-voice", "female2");
    set_string(h, "flite-voice-file", "/voices/slt.flitevox");
    set_string(h, "uilang", c.uilang);
    // The back end must be set before the toggle, because the toggle starts speech with it at
    // once.
    h.state().speech.api = c.api;
    h.state().msp.spk = 5;
    h.core.on_audio_toggled(true);
    // Started, the satellites announced plainly, then the report spoken at once.
    EXPECT_EQ(h.calls().entries(), (std::vector<std::string>{c.entry, "NavStatus.sats(0, false)",
                                                             "NavStatus.announce(5)"}));
    EXPECT_TRUE(h.core.announcements().running());
  }
}

TEST(Announcements, SpeechTimerRepeatsAndSkipsWhileAReplayIsPaused) {
  CoreHarness h(CoreHarness::closed());
  set_interval(h, 20);
  h.state().msp.spk = 3;
  auto& ann = h.core.announcements();
  h.core.on_audio_toggled(true);
  ASSERT_TRUE(ann.running());
  // Switching on already spoke one report. Clearing the log leaves only what the timer adds to be
  // counted.
  h.calls().clear();

  // The manual clock counts milliseconds: with 20 seconds set, nothing is spoken at 19999 and the
  // first repeat comes at 20000.
  h.timers.advance(19999);
  EXPECT_EQ(h.calls().count("NavStatus.announce("), 0u);
  h.timers.advance(1);
  EXPECT_EQ(h.calls().entries(), std::vector<std::string>{"NavStatus.announce(3)"});
  // The content flags are read when the timer runs.
  h.state().msp.spk = 1;
  h.timers.advance(20000);
  EXPECT_EQ(h.calls().last(), "NavStatus.announce(1)");
  EXPECT_EQ(h.calls().count("NavStatus.announce("), 2u);

  h.state().link.replay_paused = true;
  // Three intervals pass in silence. The timer keeps running meanwhile, and the missed reports are
  // not made up: the next 20 seconds add just one.
  h.timers.advance(60000);
  EXPECT_EQ(h.calls().count("NavStatus.announce("), 2u);
  h.state().link.replay_paused = false;
  h.timers.advance(20000);
  EXPECT_EQ(h.calls().count("NavStatus.announce("), 3u);

  // Starting again while it runs changes nothing.
  h.calls().clear();
  ann.start_audio();
  h.core.on_audio_toggled(true);
  EXPECT_TRUE(h.calls().entries().empty()) << h.calls().text();

  h.core.on_audio_toggled(false);
  EXPECT_EQ(h.calls().entries(), std::vector<std::string>{"NavStatus.logspeak_close()"});
  EXPECT_FALSE(ann.running());
  // Switching off removes the timer itself; it is not left to wake up and find speech closed.
  EXPECT_EQ(h.timers.pending_count(), 0u);
  h.timers.advance(60000);
  EXPECT_EQ(h.calls().count("NavStatus.announce("), 0u);
  // Off again: speech is not closed twice.
  h.core.on_audio_toggled(false);
  // The log was not cleared after the first switch-off, so a count of one covers both.
  EXPECT_EQ(h.calls().count("NavStatus.logspeak_close("), 1u);
}

// Starting is refused while the audio toggle is off: no speech back end is opened and no timer is
// left pending.
TEST(Announcements, NoSpeechWhileAudioIsOff) {
  CoreHarness h(CoreHarness::closed());
  h.core.announcements().start_audio();  // as the poller's start does
  EXPECT_TRUE(h.calls().entries().empty()) << h.calls().text();
  EXPECT_FALSE(h.core.announcements().running());
  EXPECT_EQ(h.timers.pending_count(), 0u);
}

TEST(Announcements, IntervalZeroIsTakenAsFifteenSeconds) {
  CoreHarness h(CoreHarness::closed());
  set_interval(h, 0);
  h.core.on_audio_toggled(true);
  h.calls().clear();
  // A setting of 0 still gives a real wait: nothing at 14999 milliseconds, one report at 15000.
  h.timers.advance(14999);
  EXPECT_EQ(h.calls().count("NavStatus.announce("), 0u);
  h.timers.advance(1);
  EXPECT_EQ(h.calls().count("NavStatus.announce("), 1u);
}

TEST(Announcements, AudioTestSwitchesSpeechOnForOneSecond) {
  CoreHarness h(CoreHarness::closed());
  ToggleWindow window(h.calls(), h.core);
  // The window has to be in place before the audio test, which asks its check button whether
  // speech is on.
  h.core.neighbours().set_main_window(&window);
  h.state().msp.spk = 1;

  h.core.announcements().audio_test();
  // The order shows the path taken: the test sets the button, the button's toggle starts speech
  // and speaks the first report, and only then is the test itself spoken.
  EXPECT_EQ(h.calls().entries(), (std::vector<std::string>{
                                     "MainWindow.get_check_active(audio_cb)",
                                     "MainWindow.set_check_active(audio_cb, true)",
                                     "NavStatus.logspeak_init(none, false, none)",
                                     "NavStatus.sats(0, false)",
                                     "NavStatus.announce(1)",
                                     "NavStatus.audio_test()",
                                 }));
  h.calls().clear();
  h.timers.advance(999);
  EXPECT_TRUE(h.calls().entries().empty());
  h.timers.advance(1);
  // Switching off goes through the button too, so the button and the speech state stay in step.
  EXPECT_EQ(h.calls().entries(), (std::vector<std::string>{
                                     "MainWindow.set_check_active(audio_cb, false)",
                                     "NavStatus.logspeak_close()",
                                 }));
  EXPECT_FALSE(h.core.announcements().running());

  // With speech on, the test is only spoken, and speech stays on.
  h.core.neighbours().main_window().set_check_active(Check::audio_cb, true);
  h.calls().clear();
  h.core.announcements().audio_test();
  EXPECT_EQ(h.calls().entries(), (std::vector<std::string>{
                                     "MainWindow.get_check_active(audio_cb)",
                                     "NavStatus.audio_test()",
                                 }));
  // Five seconds is well past the one-second limit, which shows that no switch-off was scheduled
  // when speech was already on.
  h.timers.advance(5000);
  EXPECT_TRUE(h.core.announcements().running());
  // The core still points at the local window, which is destroyed before the harness, so the
  // pointer is dropped first.
  h.core.neighbours() = Neighbours();
}

}  // namespace
