// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/announcements.hpp"

#include <string_view>

#include "core/app/tovo_core.hpp"

namespace {

// A speak-interval of 0 (the key's default) is read as this, as the preferences dialog
// does: a timer of 0 s would run on every turn of the main loop.
constexpr uint32_t kDefaultIntervalS = 15;
// How long the audio test keeps speech on when it had to switch it on.
constexpr uint32_t kTestOnMs = 1000;

}  // namespace

Announcements::~Announcements() {
  auto& timers = core_.timers();
  timers.clear(test_off_);
  timers.clear(core_.state().speech.timer);
}

bool Announcements::running() const { return core_.state().speech.timer != 0; }

std::optional<std::string> Announcements::voice() const {
  const auto& set = core_.settings();
  switch (core_.state().speech.api) {
    case TOVOSPEAKER_API::SPEECHD: return set.get_svoice();
    case TOVOSPEAKER_API::FLITE: return set.get_fvoice();
    case TOVOSPEAKER_API::ESPEAK: {
      auto v = set.get_evoice();
      if (v == "default") v = "en";
      return v;
    }
    default: return std::nullopt;
  }
}

void Announcements::start_audio() {
  auto& st = core_.state();
  if (running() || !st.speech.audio_enabled) return;

  const auto& set = core_.settings();
  auto& nav = core_.neighbours().nav_status();
  const auto v = voice();
  std::optional<std::string_view> command;
  if (!st.opts.voice_command.empty()) command = st.opts.voice_command;
  nav.logspeak_init(v ? std::optional<std::string_view>(*v) : std::nullopt,
                    set.get_uilang() == "ev", command);

  uint32_t interval_s = set.get_speakint();
  if (interval_s == 0) interval_s = kDefaultIntervalS;
  st.speech.timer = core_.timers().add_repeating(interval_s * 1000, [this] {
    const auto& s = core_.state();
    if (!s.link.replay_paused) core_.neighbours().nav_status().announce(s.msp.spk);
  });

  core_.flight_state().gps_alert(0);
  nav.announce(st.msp.spk);
}

void Announcements::audio_toggled(bool on) {
  auto& st = core_.state();
  st.speech.audio_enabled = on;
  if (on) {
    start_audio();
  } else if (running()) {
    core_.timers().clear(st.speech.timer);
    core_.neighbours().nav_status().logspeak_close();
  }
}

void Announcements::audio_test() {
  auto& window = core_.neighbours().main_window();
  auto& nav = core_.neighbours().nav_status();
  if (window.get_check_active(MainWindow::Check::audio_cb)) {
    nav.audio_test();
    return;
  }
  // The toggle's own handler starts speech before the phrase is queued.
  window.set_check_active(MainWindow::Check::audio_cb, true);
  nav.audio_test();
  core_.timers().clear(test_off_);
  test_off_ = core_.timers().add_once(kTestOnMs, [this] {
    test_off_ = 0;
    core_.neighbours().main_window().set_check_active(MainWindow::Check::audio_cb, false);
  });
}
