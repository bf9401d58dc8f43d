// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands without a window: the tables of actions and dock panels, the
// rules that enable them, and what the actions and keys do to the core.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/pos_format.hpp"
#include "core/app/window_commands.hpp"
#include "core/app/window_tables.hpp"
#include "core_harness.hpp"

namespace {

using testsupport::CoreHarness;
namespace wt = window_tables;

TEST(WindowTables, ActionsAndDockItems) {
  std::set<std::string_view> names;
  for (const auto& a : wt::kActions) {
    EXPECT_TRUE(names.insert(a.name).second) << a.name;
    EXPECT_EQ(a.stateful, a.name == "locicon") << a.name;
  }
  EXPECT_EQ(wt::kActions.front().name, "file-open");
  EXPECT_EQ(wt::kActions.back().name, "keys");
  // Each panel is shown by the action of its name; the add order and the first start's
  // iconified panels name every panel once, and leave only the mission list open.
  std::vector<unsigned> order(wt::kDockAddOrder.begin(), wt::kDockAddOrder.end());
  std::sort(order.begin(), order.end());
  for (unsigned i = 0; i < wt::kDockItems.size(); ++i) {
    EXPECT_TRUE(names.count(wt::kDockItems[i].id)) << i;
    EXPECT_EQ(wt::dock_index(wt::kDockItems[i].id), i);
    EXPECT_EQ(order[i], i);
    const bool iconified =
        std::count(wt::kFirstStartIconified.begin(), wt::kFirstStartIconified.end(), i) == 1;
    EXPECT_EQ(iconified, i != 0) << i;
    EXPECT_EQ(wt::kDockItems[i].iconify_on_show, i != 0) << i;
  }
  EXPECT_FALSE(wt::dock_index("quit"));
  EXPECT_EQ(wt::kDockItems[3].long_name, "Battery Monitor");
  EXPECT_EQ(wt::kDockItems[6].stock, "gtk-justify-fill");
}

TEST(WindowTables, StartStates) {
  struct Case {
    bool bbox, trailcast, open, armed;
    bool reboot, bb, otx;
  };
  for (const Case& c : {Case{false, false, false, false, false, false, false},
                        Case{true, true, true, false, true, true, true},
                        Case{false, true, true, true, false, false, true}}) {
    AppState::Setup setup;
    setup.bbox_replay = c.bbox;
    setup.trailcast = c.trailcast;
    std::map<std::string_view, bool> got;
    for (const auto& [name, on] : wt::start_states(setup, c.open, c.armed)) got[name] = on;
    EXPECT_EQ(got.at("reboot"), c.reboot);
    EXPECT_EQ(got.at("terminal"), c.reboot);
    EXPECT_TRUE(got.at("replay-log") && got.at("load-log"));
    EXPECT_EQ(got.at("replay-bb"), c.bb);
    EXPECT_EQ(got.at("load-bb"), c.bb);
    EXPECT_EQ(got.at("replay-otx"), c.otx);
    EXPECT_EQ(got.at("load-otx"), c.otx);
    for (const char* off :
         {"upload-mission", "upload-missions", "download-mission", "restore-mission",
          "store-mission", "navconfig", "stop-replay", "mission-info"})
      EXPECT_FALSE(got.at(off)) << off;
  }
  AppState::Setup all;
  all.bbox_replay = all.trailcast = true;
  for (const auto& [name, on] : wt::replay_menu_states(all, false)) EXPECT_FALSE(on) << name;
}

TEST(WindowTables, DockRulesPaneAndUploads) {
  // enabled exactly when closed and iconified differ; a closed, not iconified panel shows.
  struct Case {
    bool closed, iconified, enabled, shows;
  };
  for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true},
                        Case{false, true, true, false}, Case{true, true, false, false}}) {
    EXPECT_EQ(wt::dock_menu_enabled(c.closed, c.iconified), c.enabled);
    EXPECT_EQ(wt::dock_show(c.closed, c.iconified, true).show, c.shows);
    EXPECT_EQ(wt::dock_show(c.closed, c.iconified, true).iconify, c.shows);
    EXPECT_FALSE(wt::dock_show(c.closed, c.iconified, false).iconify);
  }
  EXPECT_EQ(wt::dock_show_line(1, true, true, false),
            "show dock 1, icon true closed true, iconified false\n");
  EXPECT_EQ(wt::pane_percent(300, 0, 600), 50);
  EXPECT_EQ(wt::pane_percent(150, 100, 700), 25);
  // An empty range (a pane not yet laid out) stores nothing.
  EXPECT_FALSE(wt::pane_percent(0, 0, 0));
  EXPECT_FALSE(wt::pane_percent(5, 5, 5));
  // A resize puts the divider back at the stored share, rounded; an empty range at 0.
  EXPECT_EQ(wt::pane_position(72.0, 0, 1000), 720);
  EXPECT_EQ(wt::pane_position(72.0, 100, 701), 433);
  EXPECT_EQ(wt::pane_position(72.0, 0, 0), 0);
  struct Up {
    const char* action;
    int index;
    uint32_t flags;
  };
  for (const Up& u : {Up{"upload-mission", 2, 32}, Up{"upload-missions", -1, 288},
                      Up{"store-mission", -1, 272}}) {
    auto got = wt::upload_request(u.action, 2);
    ASSERT_TRUE(got) << u.action;
    EXPECT_EQ(got->index, u.index);
    EXPECT_EQ(got->flags, u.flags);
  }
  EXPECT_FALSE(wt::upload_request("download-mission", 0));
}

// What the window would do, recorded.
struct Targets : WindowTargets {
  std::vector<std::string> calls;
  void open_mission_dialog(bool append) override { calls.push_back(append ? "append" : "open"); }
  void show_dock(unsigned index, bool iconify) override {
    calls.push_back("dock " + std::to_string(index) + (iconify ? " iconify" : ""));
  }
  void window_action(std::string_view a) override { calls.push_back("window " + std::string(a)); }
  void window_key(Accel a) override { calls.push_back("key " + std::string(accel_key(a))); }
  void later(std::string_view w) override { calls.push_back("later " + std::string(w)); }
};

struct Commands : ::testing::Test {
  CoreHarness h{CoreHarness::bare()};
  Targets targets;
  WindowCommands commands{h.core, targets};
};

TEST_F(Commands, TransferFlagsFromTheMenuAndCtrlK) {
  h.state().link.serstate = TOVOSERSTATE::POLLER;
  auto& transfer = h.core.mission_transfer();
  commands.activate("mission-info");
  commands.activate("mission-info");
  // Asked twice, the show-info bit is still only that bit (0x40 would be a bus upload).
  EXPECT_EQ(transfer.flags(), 0x20u);
  auto& q = h.state().msp.queue;
  const auto asked = std::count_if(q.begin(), q.end(),
                                   [](const TovoMQI& m) {
                                     return m.cmd == static_cast<uint32_t>(MSPCmds::WP_GETINFO);
                                   }) +
                     (h.state().msp.last_req.cmd == static_cast<uint32_t>(MSPCmds::WP_GETINFO));
  EXPECT_GE(asked, 1);
  EXPECT_TRUE(commands.key(Accel::CANCEL_TRANSFER));
  EXPECT_EQ(transfer.flags(), 128u);
  // Not while the link is doing something else.
  h.state().link.serstate = TOVOSERSTATE::NONE;
  transfer.reset_transfer();
  commands.activate("mission-info");
  EXPECT_EQ(transfer.flags(), 0u);
}

TEST_F(Commands, KeysOnTheCore) {
  auto& st = h.state();
  st.conn.armed_time = 321;
  st.flight.arm_start = 1700000000;
  EXPECT_TRUE(commands.key(Accel::ARM_TIME_RESET));
  EXPECT_EQ(st.conn.armed_time, 0);
  EXPECT_EQ(st.flight.arm_start, 0);
  const bool centre = st.window.pos_is_centre;
  EXPECT_TRUE(commands.key(Accel::POS_LABEL));
  EXPECT_NE(st.window.pos_is_centre, centre);
  // Space is taken only while a replay runs.
  EXPECT_FALSE(commands.key(Accel::REPLAY_PAUSE));
  // What the window does comes back to it; every key but space is handled.
  for (const auto& spec : kAccels) {
    if (spec.accel == Accel::REPLAY_PAUSE || spec.accel == Accel::CONNECT) continue;
    EXPECT_TRUE(commands.key(spec.accel)) << spec.key;
  }
  EXPECT_NE(std::find(targets.calls.begin(), targets.calls.end(), "key <Control>f"),
            targets.calls.end());
  // The map's keys are the window's map controls'.
  for (const char* k :
       {"key <Control>d", "key <Control>l", "key <Control><Shift>l", "key <Control>Up",
        "key <Control>Down", "key <Control>Left", "key <Control>Right", "key plus", "key minus"})
    EXPECT_NE(std::find(targets.calls.begin(), targets.calls.end(), k), targets.calls.end()) << k;
}

// Ctrl+Shift+H and Ctrl+X are the editor's: the mission home and the preview flight toggle
// there, and nothing of theirs reaches the window.
TEST_F(Commands, TheMissionHomeAndPreviewKeysToggleInTheEditor) {
  h.calls().clear();
  EXPECT_TRUE(commands.key(Accel::FAKE_HOME));
  EXPECT_TRUE(commands.key(Accel::MISSION_PREVIEW));
  EXPECT_TRUE(commands.key(Accel::MISSION_PREVIEW));
  EXPECT_EQ(h.calls().count("ListBox.toggle_fake_home()"), 1u) << h.calls().text();
  EXPECT_EQ(h.calls().count("ListBox.toggle_mission_preview_state()"), 2u);
  EXPECT_TRUE(targets.calls.empty());
}

TEST_F(Commands, ActionsReachTheirTargets) {
  commands.activate("gps-status");
  commands.activate("mission-list");
  commands.activate("about");
  commands.activate("kml-load");
  commands.activate("kml-remove");
  commands.activate("vstream");
  commands.activate("quit");
  EXPECT_EQ(targets.calls,
            (std::vector<std::string>{"dock 1 iconify", "dock 0", "window about", "window kml-load",
                                      "window kml-remove", "window vstream", "later quit"}));
  // The traffic window and the ground-station icon are the map's.
  h.calls().clear();
  commands.activate("radar-view");
  EXPECT_TRUE(h.calls().contains("RadarView.show_or_hide()")) << h.calls().text();
  h.fakes.map_view.centre = {50.5, -1.25};
  commands.locicon(true);
  commands.locicon(false);
  EXPECT_EQ(h.calls().count("GCSIcon.default_location(50.5, -1.25)"), 2u) << h.calls().text();
  EXPECT_TRUE(h.calls().contains("GCSIcon.set_visible(true)"));
  EXPECT_TRUE(h.calls().contains("GCSIcon.set_visible(false)"));
  EXPECT_EQ(std::count(targets.calls.begin(), targets.calls.end(), "later radar-view"), 0);
  // The named layouts are the layout manager's dialogs.
  commands.activate("layout-save");
  commands.activate("layout-restore");
  EXPECT_TRUE(h.calls().contains("LayMan.save()")) << h.calls().text();
  EXPECT_TRUE(h.calls().contains("LayMan.restore()"));
  // Opening asks about unsaved changes first, and opens only after "Don't Save".
  targets.calls.clear();
  Mission edited;
  MissionItem it;
  it.no = 1;
  it.action = static_cast<int32_t>(MSPAction::WAYPOINT);
  it.lat = 50.1;
  it.lon = -1.2;
  edited.update_meta({it});
  h.fakes.list_box.mission = edited;
  h.core.mission_set().set_missions({Mission()});
  commands.activate("file-append");
  EXPECT_TRUE(targets.calls.empty());
  ASSERT_TRUE(h.fakes.dirty_dialog.answer(DirtyDialog::Choice::DONT_SAVE));
  EXPECT_EQ(targets.calls, (std::vector<std::string>{"append"}));
}

TEST_F(Commands, ThePointerPositionShowsUnlessTheLabelShowsTheCentre) {
  auto& st = h.core.state();
  st.window.pos_is_centre = false;
  h.core.update_pointer_pos(50.5, -1.25);
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(poslabel, " +
                                 pos_format::pos(50.5, -1.25, false) + ")"))
      << h.calls().text();
  h.calls().clear();
  st.window.pos_is_centre = true;
  h.core.update_pointer_pos(50.6, -1.35);
  EXPECT_EQ(h.calls().count("MainWindow.set_label(poslabel"), 0u) << h.calls().text();
}

// The map's dialogs are the window's own.
TEST_F(Commands, MapDialogsAreTheWindows) {
  for (const char* a : {"map-source", "seed-map", "safe-homes"}) commands.activate(a);
  EXPECT_EQ(targets.calls, (std::vector<std::string>{"window map-source", "window seed-map",
                                                     "window safe-homes"}));
}

TEST_F(Commands, SettingsDialogsAndTheDefaultLocation) {
  commands.activate("prefs");
  commands.activate("centre-on");
  commands.activate("navconfig");
  EXPECT_EQ(targets.calls, (std::vector<std::string>{"window prefs", "window centre-on"}));
  EXPECT_TRUE(h.calls().contains("NavConfig.show()")) << h.calls().text();
  // The map's centre and zoom become the default, stored, and the position dialog's
  // "Default" follows.
  targets.calls.clear();
  h.fakes.map_view.centre = {52.25, -0.75};
  h.fakes.map_view.zoom = 11;
  commands.activate("defloc");
  EXPECT_DOUBLE_EQ(h.core.settings().get_latitude(), 52.25);
  EXPECT_DOUBLE_EQ(h.core.settings().get_longitude(), -0.75);
  EXPECT_EQ(h.core.settings().get_zoom(), 11u);
  EXPECT_EQ(targets.calls, (std::vector<std::string>{"window defloc"}));
}

}  // namespace
