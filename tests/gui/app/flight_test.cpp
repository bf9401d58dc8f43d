// SPDX-License-Identifier: GPL-3.0-or-later
// tovo following a flight as a user meets it: "--device <pty> --connect --voice-command
// <script>" on the simulated INAV 7 controller, which arms, flies a three-point mission and
// disarms, its state changed step by step as the firmware would report it. Arming switches
// speech on (setting audio-on-arm); the external speech program hears the navigation
// announcements, each sentence followed by an empty line, and the periodic report speaks
// the values the status panels were given.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "child_process.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "sim_fc.hpp"
#include "test_support.hpp"

using namespace testsupport;
namespace msp = testsupport::simfc::msp;

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program with its own bus, settings and speech script on a simulated controller.
struct FlightRun {
  PrivateBus bus{BusKind::session, {.environment = false}};
  SimFc fc;
  TempDir d;
  std::string spoken = d.file("spoken.txt");
  std::string speaker = d.file("speaker");
  LogTail log;
  std::unique_ptr<ChildProcess> app;

  explicit FlightRun(SimFc::Profile profile) : fc(std::move(profile), {.baud = 115200}) {}

  // Starts tovo on the simulator, `more` added to its command line.
  ::testing::AssertionResult start(const std::vector<std::string>& more = {}) {
    if (!bus.ok()) return ::testing::AssertionFailure() << "no bus";
    fc.start_pty();
    write_file(speaker, "#!/bin/sh\nexec cat >> '" + spoken + "'\n");
    std::filesystem::permissions(speaker, std::filesystem::perms::owner_all);
    const std::string config = d.file("config");
    std::filesystem::create_directories(config + "/glib-2.0/settings");
    std::filesystem::create_directories(config + "/tovo");
    write_file(config + "/tovo/sources.json",
               R"({"sources": [{"id": "loop", "name": "Loopback", "license": "test",
                   "license_uri": "http://127.0.0.1/", "min_zoom": 0, "max_zoom": 19,
                   "tile_size": 256, "uri_format": "http://127.0.0.1:1/#Z#/#X#/#Y#.png"}]})");
    write_file(config + "/glib-2.0/settings/keyfile",
               "[org/tovokit/planner]\nmap-sources='sources.json'\ndefault-map='Loopback'\n"
               "audio-on-arm=true\nspeak-interval=15\n");
    std::vector<std::string> argv{build_path("src/tovo/tovo"), "--device", fc.device(), "--connect",
                                  "--voice-command",           speaker};
    argv.insert(argv.end(), more.begin(), more.end());
    if (geteuid() == 0) argv.push_back("--really-really-run-as-root");
    app = std::make_unique<ChildProcess>(
        argv, ChildProcess::Output::collect,
        std::map<std::string, std::string>{{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                           {"GSETTINGS_BACKEND", "keyfile"},
                                           {"XDG_CONFIG_HOME", config},
                                           {"NO_AT_BRIDGE", "1"}});
    if (!app->started()) return ::testing::AssertionFailure() << app->err();
    if (!log.wait_for("Using external speech api [" + speaker + "]", 30000))
      return ::testing::AssertionFailure() << log.text();
    return ::testing::AssertionSuccess();
  }
  std::string heard() const { return read_all(spoken); }
  bool hears(const std::string& line, int timeout_ms = 30000) const {
    return pump_until([&] { return heard().find(line) != std::string::npos; }, timeout_ms);
  }
  // Quits through the bus, as the desktop would; true when the program ended with 0.
  ::testing::AssertionResult quit() {
    GVariant* reply = bus.call("org.kelbrin.tovo", "/org/kelbrin/tovo", "org.gtk.Actions",
                               "Activate", g_variant_new("(sava{sv})", "quit", nullptr, nullptr));
    if (reply) g_variant_unref(reply);
    if (!app->wait(30000)) return ::testing::AssertionFailure() << log.text();
    if (app->status() != 0) return ::testing::AssertionFailure() << app->err();
    return ::testing::AssertionSuccess();
  }
};

TEST(TovoFlight, AScriptedMissionIsAnnouncedAndLogged) {
  FlightRun run(SimFc::Profile::inav7());
  auto& fc = run.fc;
  auto& log = run.log;
  fc.state([](SimFc::State& s) {
    for (int i = 1; i <= 3; i++) {
      SimFc::Waypoint w;
      w.number = static_cast<uint8_t>(i);
      w.lat = 509530000 + i * 10000;
      w.lon = -14260000 + i * 10000;
      w.alt_cm = 4000;
      if (i == 3) w.flag = simfc::kLastWaypointFlag;
      s.waypoints.push_back(w);
    }
  });
  ASSERT_TRUE(run.start());
  auto& app = *run.app;
  const std::string& spoken = run.spoken;

  // Polling, navigation status included.
  ASSERT_TRUE(fc.wait_for([&] { return fc.count(msp::NAV_STATUS) >= 3; }, std::chrono::seconds(30)))
      << log.text() << app.err();

  // Armed in position hold at home, then the mission: enroute to point 1.
  fc.state([](SimFc::State& s) {
    s.armed = true;
    s.modes = {"ANGLE", "NAV POSHOLD"};
    s.nav = {.mode = 2,
             .state = 3,
             .action = 0,
             .wp_number = 0,
             .error = 0,
             .target_bearing = 0,
             .ltm_flags = 0};
    s.roll_dd = 25;
    s.pitch_dd = -40;
    s.heading_deg = 45;
    s.altitude_cm = 1200;
    s.speed_cms = 0;
  });
  ASSERT_TRUE(log.wait_for("Enable nav speak", 30000)) << log.text();
  ASSERT_TRUE(pump_until(
      [&] { return read_all(spoken).find("Position hold\n\n") != std::string::npos; }, 30000))
      << read_all(spoken) << log.text();
  fc.state([](SimFc::State& s) {
    s.modes = {"ANGLE", "NAV WP"};
    s.nav.mode = 3;
    s.nav.state = 5;
    s.nav.action = 1;
    s.nav.wp_number = 1;
    s.nav.target_bearing = 45;
    s.lat = 509535000;
    s.lon = -14255000;
    s.speed_cms = 1200;
    s.course_dd = 450;
    s.altitude_cm = 4000;
    s.home_distance_m = 150;
    s.home_direction_deg = 225;
  });
  ASSERT_TRUE(pump_until(
      [&] { return read_all(spoken).find("Navigating to way point 1\n\n") != std::string::npos; },
      30000))
      << read_all(spoken) << log.text();
  fc.state([](SimFc::State& s) {
    s.nav.wp_number = 2;
    s.lat = 509545000;
    s.lon = -14245000;
  });
  ASSERT_TRUE(pump_until(
      [&] { return read_all(spoken).find("Navigating to way point 2\n\n") != std::string::npos; },
      30000))
      << read_all(spoken);
  // Every sentence reached the program once, in order, each followed by an empty line.
  const std::string heard = read_all(spoken);
  EXPECT_LT(heard.find("Position hold\n\n"), heard.find("Navigating to way point 1\n\n"));
  EXPECT_EQ(heard.find("Navigating to way point 1\n\n"),
            heard.rfind("Navigating to way point 1\n\n"));

  // The periodic report reads back what the status panels were given: the attitude's
  // heading, the home range and bearing, the altitude and the battery voltage.
  for (const char* line :
       {"Heading 45\n\n", "Range 150, bearing 225\n\n", "Altitude 40\n\n", "Voltage 12.6\n\n"}) {
    EXPECT_TRUE(pump_until([&] { return read_all(spoken).find(line) != std::string::npos; }, 40000))
        << line << read_all(spoken);
  }

  fc.state([](SimFc::State& s) {
    s.armed = false;
    s.modes = {"ANGLE"};
    s.nav = {};
  });
  ASSERT_TRUE(log.wait_for("Disarmed", 30000)) << log.text();

  EXPECT_TRUE(run.quit());
}

// The controller speaks LTM only (no MSP polling): armed in horizon mode, then its failsafe
// levels the craft in angle mode. The failsafe is spoken with that change of mode, and the
// mode with it (both urgent, so the later one is heard first); failsafe going on and off
// without a mode change says nothing more.
TEST(TovoFlight, AnLtmFailsafeWithAModeChangeIsSpoken) {
  FlightRun run(SimFc::Profile::inav7());
  auto& fc = run.fc;
  fc.state([](SimFc::State& s) {
    s.armed = false;
    s.ltm_mode = 3;
    s.nav = {};
  });
  fc.stream(SimFc::Stream::ltm(10));
  ASSERT_TRUE(run.start({"--no-poll"}));
  ASSERT_TRUE(run.log.wait_for("New LTM Mode Horizon", 30000)) << run.log.text();
  fc.state([](SimFc::State& s) { s.armed = true; });
  ASSERT_TRUE(run.log.wait_for("Enable nav speak", 30000)) << run.log.text();
  fc.state([](SimFc::State& s) {
    s.failsafe = true;
    s.ltm_mode = 2;
  });
  ASSERT_TRUE(run.hears("FAIL SAFE\n\n")) << run.heard() << run.log.text();
  ASSERT_TRUE(run.hears("Angle\n\n")) << run.heard();
  EXPECT_TRUE(run.log.wait_for("Failsafe asserted", 1000)) << run.log.text();
  // Cleared and asserted again in the same mode: no second announcement.
  fc.state([](SimFc::State& s) { s.failsafe = false; });
  ASSERT_TRUE(run.log.wait_for("Failsafe cleared", 30000)) << run.log.text();
  fc.state([](SimFc::State& s) { s.failsafe = true; });
  ASSERT_TRUE(run.log.wait_for("Failsafe asserted", 30000)) << run.log.text();
  fc.state([](SimFc::State& s) {
    s.armed = false;
    s.failsafe = false;
  });
  ASSERT_TRUE(run.log.wait_for("Assumed disarm from LTM", 30000)) << run.log.text();
  const std::string heard = run.heard();
  EXPECT_EQ(heard.find("FAIL SAFE\n\n"), heard.rfind("FAIL SAFE\n\n")) << heard;
  EXPECT_TRUE(run.quit());
}

}  // namespace
