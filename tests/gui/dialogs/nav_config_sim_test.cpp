// SPDX-License-Identifier: GPL-3.0-or-later
// The navigation windows end to end: an application core identifies a simulated flight
// controller of each kind, the window fitting it is filled from the controller's reply,
// and an edit applied with the pointer reaches the controller as the edited record.
#include <gtest/gtest.h>

#include "core_harness.hpp"
#include "gui/dialogs/nav_config_windows.hpp"
#include "gui/window/dialog_parts.hpp"
#include "link/protocol/sede.hpp"
#include "main_loop.hpp"
#include "settings_dialogs_support.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::SimFc;
using C = MSPCmds;

namespace {

struct Kind {
  const char* what;
  SimFc::Profile profile;
  const char* window;
  const char* entry;  // the field the user edits
  const char* typed;
  C set;
  std::function<SimFc::Bytes(const SimFc::State&)> stored;
  // The controller's record with the edit made.
  std::function<std::vector<uint8_t>(const SimFc::Bytes&)> edited;
};

}  // namespace

TEST(NavConfigOnTheSimulator, EachKindOpensFilledAndSendsTheEdit) {
  SimFc::Profile plane = SimFc::Profile::inav7();
  plane.platform_type = 1;  // INAV_MIXER names an airplane
  const std::vector<Kind> kinds = {
      {"INAV multirotor", SimFc::Profile::inav7(), "inav_mr_conf", "inav_mr_hover_throttle", "1333",
       C::SET_NAV_POSHOLD, [](const SimFc::State& s) { return s.nav_poshold; },
       [](const SimFc::Bytes& b) {
         auto r = sede::read<MSP_NAV_POSHOLD>(b);
         r.mc_hover_throttle = 1333;
         return sede::write(r);
       }},
      {"INAV fixed wing", plane, "inav_fw_config", "fw_loiter_radius", "6100", C::SET_FW_CONFIG,
       [](const SimFc::State& s) { return s.fw_config; },
       [](const SimFc::Bytes& b) {
         auto r = sede::read<MSP_FW_CONFIG>(b);
         r.loiter_radius = 6100;
         return sede::write(r);
       }},
      {"MultiWii", SimFc::Profile::multiwii(), "nc_window", "nav_bank_max", "22.57",
       C::SET_NAV_CONFIG, [](const SimFc::State& s) { return s.nav_config; },
       [](const SimFc::Bytes& b) {
         auto r = sede::read<MSP_NAV_CONFIG>(b);
         r.nav_bank_max = 2257;
         return sede::write(r);
       }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    CoreHarness::Options o;
    o.profile = k.profile;
    o.profile.state.sensors = 1 | 2 | 4;
    CoreHarness h(o);
    auto builder = Gtk::Builder::create_from_file(testsupport::source_path("data/ui/tovo.ui"));
    Gtk::Window parent;
    parent.show();
    auto nav = dialog_parts::nav_config(builder, parent, h.core);
    auto* windows = dynamic_cast<gui::NavConfigWindows*>(nav.get());
    ASSERT_TRUE(windows);
    h.core.neighbours().set_nav_config(windows);

    const auto reply = k.stored(h.fc.state());
    Gtk::Entry* entry = nullptr;
    builder->get_widget(k.entry, entry);
    ASSERT_TRUE(entry);
    h.msp().queue_cmd(C::IDENT);
    h.core.set_serstate(TOVOSERSTATE::NORMAL);
    // Identified and the reply shown: the entry holds the controller's value.
    ASSERT_TRUE(h.run_until([&] {
      return windows->window() && !entry->get_text().empty() &&
             h.state().link.serstate == TOVOSERSTATE::POLLER;
    })) << h.calls().text();
    Gtk::Window* expected = nullptr;
    builder->get_widget(k.window, expected);
    EXPECT_EQ(windows->window(), expected);

    // The "navconfig" action's call.
    windows->show();
    entry->set_text(k.typed);
    Gtk::Button* apply = nullptr;
    builder->get_widget(nav_config_form::window_ids(*windows->kind()).apply, apply);
    ASSERT_TRUE(apply);
    dialogs_test::click(*apply);
    const auto want = k.edited(reply);
    ASSERT_TRUE(h.run_until([&] { return h.fc.count(uint32_t(k.set)) == 1; }));
    const auto reqs = h.fc.requests();
    const auto set = std::find_if(reqs.begin(), reqs.end(),
                                  [&](const SimFc::Frame& r) { return r.cmd == uint32_t(k.set); });
    ASSERT_NE(set, reqs.end());
    EXPECT_EQ(set->payload, want);
    ASSERT_TRUE(h.run_until([&] { return k.stored(h.fc.state()) == want; }));
    h.core.neighbours().set_nav_config(&h.fakes.nav_config);
  }
}

// The position dialog as the window holds it: the core's stored places, and OK moving the
// core's map once the main loop is idle.
TEST(SetPosOnTheCore, ListsTheCorePlacesAndMovesItsMap) {
  CoreHarness h(CoreHarness::closed());
  ASSERT_TRUE(h.core.places().replace({{"Field", 51.5, -0.12, 15}}));
  auto builder = Gtk::Builder::create_from_file(testsupport::source_path("data/ui/tovo.ui"));
  Gtk::Window parent;
  dialog_parts::SetPos pos(builder, parent, h.core);
  pos.run();
  auto* combo = pos.dialog().place_combo();
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->get_model()->children().size(), 2u);
  ASSERT_TRUE(h.core.places().replace({{"Field", 51.5, -0.12, 15}, {"Hill", 52, 1, 9}}));
  pos.reload();
  ASSERT_EQ(combo->get_model()->children().size(), 3u);
  combo->set_active(2);
  pos.dialog().dialog()->response(1001);
  h.timers.advance(0);
  EXPECT_DOUBLE_EQ(h.fakes.map_view.centre.lat, 52);
  EXPECT_EQ(h.fakes.map_view.zoom, 9);
}
