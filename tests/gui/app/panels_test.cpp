// SPDX-License-Identifier: GPL-3.0-or-later
// tovo's dock, flight summary and radio statistics as a user meets them, on the simulated
// INAV 7 controller: the arrangement the user chose survives quitting and starting again, a
// flight ends with its summary, and a radio modem's statistics are taken and logged. Dialogs are
// found on the X server by their titles and answered with XTest keys; the dock is read back through
// the panels' actions, each enabled exactly when its panel is closed, and through the line the
// program writes when a panel is shown.
#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "child_process.hpp"
#include "core/panels/lay_reader.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "sim_fc.hpp"
#include "test_support.hpp"
#include "x_keyboard.hpp"
#include "x_window.hpp"
#include "x_windows.hpp"

using namespace testsupport;
namespace msp = testsupport::simfc::msp;

namespace {

constexpr const char* kName = "org.kelbrin.tovo";
constexpr const char* kPath = "/org/kelbrin/tovo";
// The main window's own actions (the dock's, the layouts') are exported beside the
// application's.
constexpr const char* kWindowPath = "/org/kelbrin/tovo/window/1";

class TovoPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.ok());
    std::filesystem::create_directories(config + "/glib-2.0/settings");
    std::filesystem::create_directories(folder);
    write_file(folder + "/sources.json",
               R"({"sources": [{"id": "loop", "name": "Loopback", "license": "test",
                 "license_uri": "http://127.0.0.1/", "min_zoom": 0, "max_zoom": 19,
                 "tile_size": 256, "uri_format": "http://127.0.0.1:1/#Z#/#X#/#Y#.png"}]})");
    settings("");
    fc.start_pty();
  }

  // The summary stays until it is dismissed; `more` adds settings lines.
  void settings(const std::string& more) {
    write_file(config + "/glib-2.0/settings/keyfile",
               "[org/tovokit/planner]\nmap-sources='sources.json'\ndefault-map='Loopback'\n"
               "stats-timeout=0\n" +
                   more);
  }

  // Starts tovo connected to the controller and waits for its window and bus name.
  std::unique_ptr<ChildProcess> start() {
    std::vector<std::string> argv{build_path("src/tovo/tovo"), "--device", fc.device(),
                                  "--connect"};
    if (geteuid() == 0) argv.push_back("--really-really-run-as-root");
    auto app = std::make_unique<ChildProcess>(
        argv, ChildProcess::Output::collect,
        std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                           {"GSETTINGS_BACKEND", "keyfile"},
                                           {"XDG_CONFIG_HOME", config},
                                           {"NO_AT_BRIDGE", "1"}});
    EXPECT_TRUE(app->started()) << app->err();
    const int pid = app->pid();
    EXPECT_TRUE(pump_until([&] { return !xwindow::title_of_pid(pid).empty(); }, 30000))
        << app->err();
    EXPECT_TRUE(pump_until([&] { return bus.has_owner(kName); }, 30000)) << app->err();
    return app;
  }

  void activate(const char* action, const char* path = kWindowPath) {
    GVariant* reply = bus.call(kName, path, "org.gtk.Actions", "Activate",
                               g_variant_new("(sava{sv})", action, nullptr, nullptr));
    ASSERT_NE(reply, nullptr) << action;
    g_variant_unref(reply);
  }

  // Whether the application's action is enabled, as a menu reads it.
  bool enabled(const char* action) {
    GVariant* reply = bus.call(kName, kWindowPath, "org.gtk.Actions", "Describe",
                               g_variant_new("(s)", action), G_VARIANT_TYPE("((bgav))"));
    if (!reply) return false;
    gboolean on = FALSE;
    g_variant_get(reply, "((bg@av))", &on, nullptr, nullptr);
    g_variant_unref(reply);
    return on;
  }

  void quit(ChildProcess& app) {
    activate("quit", kPath);
    ASSERT_TRUE(app.wait(30000)) << app.err();
    EXPECT_EQ(app.status(), 0) << app.err();
  }

  // Gives the titled dialog the keyboard and presses the keys, as a user would.
  bool press(const std::string& title, std::initializer_list<guint> keys) {
    GdkDisplay* d = gdk_display_get_default();
    if (!pump_until([&] { return xwindows::focus_window_titled(d, title); }, 30000)) return false;
    pump_for(100);  // the focus change reaches the dialog before its first key
    for (guint k : keys) {
      if (!xkeyboard::chord(d, {}, k)) return false;
      pump_for(20);
    }
    return true;
  }

  PrivateBus bus{BusKind::session, {.environment = false}};
  SimFc fc{SimFc::Profile::inav7(), {.baud = 115200}};
  TempDir dir;
  std::string config = dir.file("config");
  std::string folder = config + "/tovo";
};

TEST_F(TovoPanels, TheDockChosenByTheUserComesBackAfterARestart) {
  // A stored layout with the radio panel closed, besides the shipped arrangement.
  std::string text = read_file(source_path("data/default.layout"));
  const std::string open_radio =
      "<item name=\"Radio\" orientation=\"vertical\" resize=\"yes\" "
      "locked=\"no\" iconified=\"no\" closed=\"no\"/>";
  const auto at = text.find(open_radio);
  ASSERT_NE(at, std::string::npos);
  text.replace(at + open_radio.size() - 5, 2, "yes");
  write_file(folder + "/quiet.xml", text);

  {
    auto app = start();
    // The shipped arrangement shows every panel.
    EXPECT_FALSE(enabled("radio-status"));
    // Restore lists "quiet" alone and shows it chosen: OK applies it.
    activate("layout-restore");
    ASSERT_TRUE(press("Restore", {GDK_KEY_Tab, GDK_KEY_Tab, GDK_KEY_space}));
    ASSERT_TRUE(pump_until([&] { return enabled("radio-status"); }, 20000))
        << "the radio panel was not closed by the restored layout";
    // Saved under the start name, so the next start takes it.
    activate("layout-save");
    ASSERT_TRUE(
        press("New Layout", {GDK_KEY_period, GDK_KEY_l, GDK_KEY_a, GDK_KEY_y, GDK_KEY_o, GDK_KEY_u,
                             GDK_KEY_t, GDK_KEY_Tab, GDK_KEY_Tab, GDK_KEY_space}));
    ASSERT_TRUE(
        pump_until([&] { return std::filesystem::exists(folder + "/.layout.xml"); }, 20000));
    quit(*app);
  }
  EXPECT_EQ(LayReader::read_xml_file(folder + "/.layout.xml"), 10);
  EXPECT_EQ(LayReader::read_xml_file(folder + "/quiet.xml"), 10);

  auto app = start();
  // The radio panel is still closed; its action brings it back into the dock's bar.
  EXPECT_TRUE(enabled("radio-status"));
  EXPECT_FALSE(enabled("gps-status"));
  // A picture of the restored window, for a person to look at.
  const std::string review = build_path("review");
  std::filesystem::create_directories(review);
  EXPECT_TRUE(pump_until(
      [&] {
        return xwindows::save_window_titled(gdk_display_get_default(),
                                            xwindow::title_of_pid(app->pid()),
                                            review + "/restored-layout.png");
      },
      20000));
  activate("radio-status");
  EXPECT_TRUE(pump_until([&] { return !enabled("radio-status"); }, 20000));
  quit(*app);
  EXPECT_NE(app->out().find("show dock 4, icon true closed true, iconified false\n"),
            std::string::npos)
      << app->out();
}

TEST_F(TovoPanels, AFlightEndsWithItsSummaryAndArmingDismissesIt) {
  auto app = start();
  LogTail log;
  ASSERT_TRUE(fc.wait_for([&] { return fc.count(msp::NAV_STATUS) >= 3; }, std::chrono::seconds(30)))
      << app->err();
  fc.state([](SimFc::State& s) {
    s.armed = true;
    s.speed_cms = 1500;
    s.lat = 509540000;
  });
  ASSERT_TRUE(log.wait_for("Craft is armed", 30000)) << log.text();
  // The summary follows a flight of more than five seconds: the controller stays armed
  // until tovo has counted more than five whole seconds of its own status replies.
  const auto armed = std::chrono::steady_clock::now();
  ASSERT_TRUE(pump_until(
      [&] { return std::chrono::steady_clock::now() - armed > std::chrono::seconds(8); }, 20000));
  fc.state([](SimFc::State& s) { s.armed = false; });
  ASSERT_TRUE(log.wait_for("Disarmed", 30000)) << log.text() << app->err();
  EXPECT_NE(log.text().find("Distance = "), std::string::npos) << log.text();
  GdkDisplay* d = gdk_display_get_default();
  ASSERT_TRUE(
      pump_until([&] { return xwindows::mapped_window_titled(d, "Flight Summary"); }, 20000));
  // Arming again puts it away.
  fc.state([](SimFc::State& s) { s.armed = true; });
  EXPECT_TRUE(
      pump_until([&] { return !xwindows::mapped_window_titled(d, "Flight Summary"); }, 30000));
  LogTail again;
  fc.state([](SimFc::State& s) { s.armed = false; });
  ASSERT_TRUE(again.wait_for("Disarmed", 30000));
  quit(*app);
}

TEST_F(TovoPanels, AnMspRadioStreamIsTakenAndLoggedWhileArmed) {
  const std::string logs = dir.file("logs");
  settings("log-on-arm=true\nlog-save-path='" + logs + "'\n");
  fc.state([](SimFc::State& s) {
    s.radio.rxerrors = 7;
    s.radio.fixed_errors = 3;
  });
  auto app = start();
  ASSERT_TRUE(fc.wait_for([&] { return fc.count(msp::NAV_STATUS) >= 3; }, std::chrono::seconds(30)))
      << app->err();
  // A radio modem slips its statistics into the line; arming starts the session log.
  fc.stream(SimFc::Stream::radio(5));
  LogTail log;
  fc.state([](SimFc::State& s) { s.armed = true; });
  ASSERT_TRUE(log.wait_for("Craft is armed", 30000)) << log.text();
  auto logged = [&] {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(logs, ec)) {
      const std::string text = read_file(e.path().string());
      if (text.find("\"rxerrors\":7") != std::string::npos &&
          text.find("\"fixed_errors\":3") != std::string::npos &&
          text.find("\"localrssi\":200") != std::string::npos &&
          text.find("\"remnoise\":42") != std::string::npos)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(pump_until(logged, 30000)) << log.text();
  LogTail again;
  fc.state([](SimFc::State& s) { s.armed = false; });
  ASSERT_TRUE(again.wait_for("Disarmed", 30000)) << again.text();
  quit(*app);
}

}  // namespace
