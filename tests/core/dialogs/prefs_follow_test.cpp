// SPDX-License-Identifier: GPL-3.0-or-later
// After the preferences' OK the core follows them: the device choice offers the new
// names, a periodic speech interval of 0 is 15 in memory, and the speech control is
// usable again. The position dialog's "new-pos" moves the map.
#include "core/dialogs/prefs_follow.hpp"

#include <gtest/gtest.h>

#include "core/dialogs/prefs_rules.hpp"
#include "core/dialogs/set_pos_rules.hpp"
#include "core_harness.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;

TEST(PrefsFollow, TheDeviceChooserOffersTheNewNames) {
  CoreHarness h(CoreHarness::closed());
  auto form = prefs::fill(*h.settings);
  const std::string shown = form.devices;
  form.devices = "tcp://127.0.0.1:5760, /dev/rfcomm1";
  form.speak = "0";
  prefs::apply(*h.settings, form, shown);
  testsupport::drain();
  h.calls().clear();
  prefs::follow_settings(h.core);
  const auto entries = h.core.chooser_devices();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "tcp://127.0.0.1:5760"), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), "/dev/rfcomm1"), entries.end());
  EXPECT_EQ(h.settings->get_speakint(), 15u);
  EXPECT_TRUE(h.calls().contains("MainWindow.set_check_sensitive(audio_cb, true)"))
      << h.calls().text();
}

// "new-pos" moves the map from an idle callback; zoom -1 keeps the zoom.
TEST(SetPosMoveMap, FromAnIdleAndZoomMinusOneKeepsTheZoom) {
  CoreHarness h(CoreHarness::closed());
  auto& map = h.fakes.map_view;
  map.zoom = 11;
  set_pos::move_map(h.core, {51.5, -0.12, -1});
  EXPECT_FALSE(h.calls().contains("MapView.centre_on"));
  h.timers.advance(0);
  EXPECT_DOUBLE_EQ(map.centre.lat, 51.5);
  EXPECT_DOUBLE_EQ(map.centre.lon, -0.12);
  EXPECT_EQ(map.zoom, 11);
  set_pos::move_map(h.core, {48.1, 11.6, 15});
  h.timers.advance(0);
  EXPECT_DOUBLE_EQ(map.centre.lat, 48.1);
  EXPECT_EQ(map.zoom, 15);
}
