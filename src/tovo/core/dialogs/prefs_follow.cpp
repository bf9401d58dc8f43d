// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dialogs/prefs_follow.hpp"

#include "base/tovo_settings.hpp"
#include "core/app/tovo_core.hpp"
#include "core/dialogs/prefs_rules.hpp"

namespace prefs {

// Brings the running core in line with saved preferences: devices first, then the speech interval,
// replaced only when exactly 0, then the audio check button.
void follow_settings(TovoCore& core) {
  core.rebuild_devices();
  auto& s = core.settings();
  if (s.get_speakint() == 0) s.set_speakint(kLeastSpeakInterval);
  core.neighbours().main_window().set_check_sensitive(MainWindow::Check::audio_cb, true);
}

}  // namespace prefs
