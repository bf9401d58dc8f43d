// SPDX-License-Identifier: GPL-3.0-or-later
// tovo started as a user starts it against a flight controller: "--device <pty>
// --connect" on the simulated INAV 7 controller. The controller sees identification and
// then polling, without a time-out once polling runs; the bus name is owned; "quit"
// through org.gtk.Actions ends the program with status 0. The map's only source is on
// loopback, so nothing leaves the machine.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "child_process.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "sim_fc.hpp"
#include "test_support.hpp"

using namespace testsupport;
namespace msp = testsupport::simfc::msp;

namespace {

// The program on `fc`'s pty, on the test's bus, with a configuration of its own in `d`
// whose map source is on loopback; `settings` adds lines to its settings.
ChildProcess start_tovo(TempDir& d, const PrivateBus& bus, const SimFc& fc,
                        const std::string& settings) {
  const std::string config = d.file("config");
  std::filesystem::create_directories(config + "/glib-2.0/settings");
  std::filesystem::create_directories(config + "/tovo");
  write_file(config + "/tovo/sources.json",
             R"({"sources": [{"id": "loop", "name": "Loopback", "license": "test",
                 "license_uri": "http://127.0.0.1/", "min_zoom": 0, "max_zoom": 19,
                 "tile_size": 256, "uri_format": "http://127.0.0.1:1/#Z#/#X#/#Y#.png"}]})");
  write_file(
      config + "/glib-2.0/settings/keyfile",
      "[org/tovokit/planner]\nmap-sources='sources.json'\ndefault-map='Loopback'\n" + settings);

  std::vector<std::string> argv{build_path("src/tovo/tovo"), "--device", fc.device(), "--connect"};
  if (geteuid() == 0) argv.push_back("--really-really-run-as-root");
  return ChildProcess(argv, ChildProcess::Output::collect,
                      {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                       {"GSETTINGS_BACKEND", "keyfile"},
                       {"XDG_CONFIG_HOME", config},
                       {"NO_AT_BRIDGE", "1"}});
}

void quit(const PrivateBus& bus) {
  GVariant* reply = bus.call("org.kelbrin.tovo", "/org/kelbrin/tovo", "org.gtk.Actions", "Activate",
                             g_variant_new("(sava{sv})", "quit", nullptr, nullptr));
  if (reply) g_variant_unref(reply);
}

TEST(TovoLink, ConnectsIdentifiesAndPollsTheControllerThenQuits) {
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());
  // At a serial port's pace, as a controller on a USB or radio link answers.
  SimFc fc(SimFc::Profile::inav7(), {.baud = 115200});
  fc.start_pty();

  TempDir d;
  LogTail log;
  ChildProcess app = start_tovo(d, bus, fc, "");
  ASSERT_TRUE(app.started()) << app.err();

  // Identification first, then the poll list, round after round; GPS statistics are in it
  // (the controller is disarmed and has no navigation-configuration capability).
  ASSERT_TRUE(
      fc.wait_for([&] { return fc.count(msp::GPSSTATISTICS) >= 5; }, std::chrono::seconds(30)))
      << log.text() << app.err();
  const auto requests = fc.requests();
  auto first = [&](uint16_t cmd) {
    return std::find_if(requests.begin(), requests.end(),
                        [&](const auto& f) { return f.cmd == cmd; }) -
           requests.begin();
  };
  EXPECT_LT(first(msp::IDENT), first(msp::FC_VARIANT));
  EXPECT_LT(first(msp::FC_VARIANT), first(msp::BOXNAMES));
  EXPECT_LT(first(msp::BOXNAMES), first(msp::ATTITUDE));
  EXPECT_LT(first(msp::BOXNAMES), first(msp::GPSSTATISTICS));
  EXPECT_GE(fc.count(msp::ATTITUDE), 4);
  EXPECT_EQ(fc.overlapping_requests(), 0);

  ASSERT_TRUE(pump_until([&] { return bus.has_owner("org.tovokit.tovo"); }, 30000)) << log.text();
  // The service's requests reach the core: the device list is the window's chooser, which
  // holds the connected device.
  GVariant* devices = bus.call("org.tovokit.tovo", "/org/tovokit/tovo", "org.tovokit.tovo",
                               "GetDevices", nullptr, G_VARIANT_TYPE("(as)"));
  ASSERT_NE(devices, nullptr);
  gchar* listed = g_variant_print(devices, FALSE);
  EXPECT_NE(std::string(listed).find("'" + fc.device() + "'"), std::string::npos) << listed;
  g_free(listed);
  g_variant_unref(devices);
  // Every reply came in time: more rounds of polling, none of them timed out.
  const int before = fc.count(msp::GPSSTATISTICS);
  ASSERT_TRUE(fc.wait_for([&] { return fc.count(msp::GPSSTATISTICS) > before + 20; },
                          std::chrono::seconds(10)));
  const std::string text = log.text();
  const size_t started = text.find("Start poller\n");
  ASSERT_NE(started, std::string::npos) << text;
  EXPECT_LT(text.find("Connected " + fc.device() + " false\n"), started);
  EXPECT_EQ(text.find("MSP Timeout", started), std::string::npos) << text.substr(started, 2000);
  // The map takes the loopback source, never the map library's own fallback.
  EXPECT_EQ(text.find("gsettings blank default-map"), std::string::npos) << text;

  quit(bus);
  ASSERT_TRUE(app.wait(30000)) << log.text();
  EXPECT_EQ(app.status(), 0) << app.err();
}

// With auto-restore-mission the controller's waypoint table is downloaded into the mission
// list once the controller is identified; the bus's UploadMission writes it back.
TEST(TovoLink, DownloadsTheControllersMissionAndUploadsItBack) {
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());
  SimFc fc(SimFc::Profile::inav7(), {.baud = 115200});
  using Wp = SimFc::Waypoint;
  const std::vector<Wp> table{{1, 1, 509100000, -15300000, 4000, 0, 0, 0, 0},
                              {2, 3, 509120000, -15310000, 4500, 30, 0, 0, 0},
                              {3, 6, 0, 0, 0, 1, 2, 0, 0},
                              {4, 4, 0, 0, 0, 0, 0, 0, 165}};
  fc.state([&](SimFc::State& s) { s.waypoints = table; });
  fc.start_pty();
  TempDir d;
  LogTail log;
  ChildProcess app = start_tovo(d, bus, fc, "auto-restore-mission=true\n");
  ASSERT_TRUE(app.started()) << app.err();

  ASSERT_TRUE(pump_until(
      [&] { return log.text().find("Download completed #4\n") != std::string::npos; }, 30000))
      << log.text() << app.err();
  EXPECT_GE(fc.count(msp::WP), 4);
  ASSERT_TRUE(pump_until([&] { return bus.has_owner("org.tovokit.tovo"); }, 30000)) << log.text();

  // The controller forgets its table; the program's copy goes back to it.
  fc.state([](SimFc::State& s) { s.waypoints.clear(); });
  GVariant* sent = bus.call("org.tovokit.tovo", "/org/tovokit/tovo", "org.tovokit.tovo",
                            "UploadMission", g_variant_new("(b)", FALSE), G_VARIANT_TYPE("(i)"));
  ASSERT_NE(sent, nullptr) << log.text();
  int32_t count = 0;
  g_variant_get(sent, "(i)", &count);
  g_variant_unref(sent);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(fc.state().waypoints, table);

  // The downloaded mission was never saved to a file: without clearing it, quitting would
  // ask about it first.
  GVariant* cleared = bus.call("org.tovokit.tovo", "/org/tovokit/tovo", "org.tovokit.tovo",
                               "ClearMission", nullptr, nullptr);
  ASSERT_NE(cleared, nullptr) << log.text();
  g_variant_unref(cleared);
  quit(bus);
  ASSERT_TRUE(app.wait(30000)) << log.text();
  EXPECT_EQ(app.status(), 0) << app.err();
}

}  // namespace
