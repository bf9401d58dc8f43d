// SPDX-License-Identifier: GPL-3.0-or-later
// tovo replaying its own session logs as a user meets it: a log named on the command line
// replays once the window is built, and another program asks for a second one through the
// bus service ("LoadTovoLog"). Each log is written by the real Logger; its positions reach
// the bus service's location through the main link and the dispatcher, the window is named
// after the log while it runs, and each replay ends with its closing frame.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "child_process.hpp"
#include "core/session/logger.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"
#include "x_window.hpp"

using namespace testsupport;

namespace {

constexpr const char* kComplete = "============== Replay complete ====================\n";

// A short armed flight at (lat, lon): two seconds of positions and attitudes at 5 Hz.
std::string write_flight(const std::string& dir, double lat, double lon) {
  Logger logger;
  logger.start(dir);
  const double t0 = logger.log_time();
  VersInfo vi;
  vi.mrtype = 3;
  logger.fcinfo(nullptr, &vi, 0, 0, "ARM;ANGLE;HORIZON;NAV POSHOLD;NAV RTH;NAV WP;", "replayed",
                "/dev/ttyACM0");
  logger.armed(true, 0, 1, 0, false);
  for (int i = 0; i < 10; i++) {
    logger.set_time(t0 + 0.2 * (i + 1));
    logger.raw_gps(lat, lon + i * 1e-5, 90, 12.0, 120, 3, 14, 110);
    logger.attitude(Logger::Roll{2.0}, Logger::Pitch{-1.0}, Logger::Heading{90});
  }
  logger.set_time(t0 + 2.4);
  logger.armed(false, 2, 0, 0, false);
  logger.stop();
  return logger.current_path();
}

struct Location {
  double lat = 0, lon = 0;
};

std::optional<Location> location(PrivateBus& bus) {
  GVariant* v = bus.call("org.tovokit.tovo", "/org/tovokit/tovo", "org.tovokit.tovo", "GetLocation",
                         nullptr, G_VARIANT_TYPE("(ddi)"));
  if (!v) return std::nullopt;
  Location l;
  int alt = 0;
  g_variant_get(v, "(ddi)", &l.lat, &l.lon, &alt);
  g_variant_unref(v);
  return l;
}

TEST(TovoReplay, ASessionLogFromTheCommandLineAndOneAskedForOverTheBus) {
  install_mime_package();
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());
  TempDir d;
  const std::string first = write_flight(d.file("first"), 48.8566, 2.3522);
  const std::string second = write_flight(d.file("second"), -33.8688, 151.2093);

  const std::string config = d.file("config");
  std::filesystem::create_directories(config + "/glib-2.0/settings");
  std::filesystem::create_directories(config + "/tovo");
  write_file(config + "/tovo/sources.json",
             R"({"sources": [{"id": "loop", "name": "Loopback", "license": "test",
                 "license_uri": "http://127.0.0.1/", "min_zoom": 0, "max_zoom": 19,
                 "tile_size": 256, "uri_format": "http://127.0.0.1:1/#Z#/#X#/#Y#.png"}]})");
  write_file(config + "/glib-2.0/settings/keyfile",
             "[org/tovokit/planner]\nmap-sources='sources.json'\ndefault-map='Loopback'\n");

  std::vector<std::string> argv{build_path("src/tovo/tovo"), first};
  if (geteuid() == 0) argv.insert(argv.begin() + 1, "--really-really-run-as-root");
  LogTail log;
  ChildProcess app(argv, ChildProcess::Output::collect,
                   {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                    {"GSETTINGS_BACKEND", "keyfile"},
                    {"XDG_CONFIG_HOME", config},
                    {"NO_AT_BRIDGE", "1"}});
  ASSERT_TRUE(app.started()) << app.err();

  // The log on the command line replays at start, at its recorded pace.
  const std::string first_name = std::filesystem::path(first).filename();
  EXPECT_TRUE(
      pump_until([&] { return xwindow::title_of_pid(app.pid()) == "tovo = " + first_name; }, 30000))
      << xwindow::title_of_pid(app.pid()) << log.text();
  ASSERT_TRUE(log.wait_for(kComplete, 30000)) << log.text() << app.err();
  EXPECT_TRUE(pump_until([&] { return xwindow::title_of_pid(app.pid()) == "tovo"; }, 10000));
  ASSERT_TRUE(pump_until([&] { return bus.has_owner("org.tovokit.tovo"); }, 30000));
  auto at = location(bus);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->lat, 48.8566, 1e-6);
  EXPECT_NEAR(at->lon, 2.3522 + 9e-5, 1e-6);

  // Another program asks for the second log.
  GVariant* reply = bus.call("org.tovokit.tovo", "/org/tovokit/tovo", "org.tovokit.tovo",
                             "LoadTovoLog", g_variant_new("(s)", second.c_str()), nullptr);
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  ASSERT_TRUE(pump_until([&] { return log.lines_with("Replay complete").size() == 2; }, 30000))
      << log.text();
  at = location(bus);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->lat, -33.8688, 1e-6);
  EXPECT_NEAR(at->lon, 151.2093 + 9e-5, 1e-6);
  const std::string text = log.text();
  EXPECT_NE(text.find("Replay disarm"), std::string::npos) << text;

  reply = bus.call("org.kelbrin.tovo", "/org/kelbrin/tovo", "org.gtk.Actions", "Activate",
                   g_variant_new("(sava{sv})", "quit", nullptr, nullptr));
  if (reply) g_variant_unref(reply);
  ASSERT_TRUE(app.wait(30000)) << log.text();
  EXPECT_EQ(app.status(), 0) << app.err();
}

}  // namespace
