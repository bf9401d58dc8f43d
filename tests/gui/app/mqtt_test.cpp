// SPDX-License-Identifier: GPL-3.0-or-later
// tovo following a craft through its telemetry modem, as a user starts it: "--device
// mqtt://…/bulletgcss/telem/<callsign> --connect" against a private mosquitto broker, on a
// private session bus. The modem's session is published message by message with
// mosquitto_pub; the bus service then tells, through the gdbus program, the position,
// satellites, home and flight state the messages carried. Nothing leaves loopback: the
// map's only source is there too.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "gdbus_client.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "modem_session.hpp"
#include "mqtt_broker.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"

using namespace testsupport;

namespace {

const std::string kTopic = "bulletgcss/telem/HEXA7";

// One `gdbus call` of the service; its printed reply, empty on failure.
std::string call(const PrivateBus& bus, const std::string& method) {
  const auto r = run_process(dbustest::gdbus_call(bus, method));
  return r.status == 0 ? r.out : std::string();
}

// A "(latitude, longitude, altitude)" reply at this position.
bool near(const std::string& reply, double lat, double lon) {
  double a = 0, b = 0;
  int alt = 0;
  if (std::sscanf(reply.c_str(), "(%lf, %lf, %d)", &a, &b, &alt) != 3) return false;
  return std::fabs(a - lat) < 1e-7 && std::fabs(b - lon) < 1e-7;
}

TEST(TovoMqtt, ModemSessionReachesTheBusService) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.running()) << broker.log();
  PrivateBus bus(BusKind::session, {.environment = false});
  ASSERT_TRUE(bus.ok());

  TempDir d;
  const std::string config = d.file("config");
  std::filesystem::create_directories(config + "/glib-2.0/settings");
  std::filesystem::create_directories(config + "/tovo");
  write_file(config + "/tovo/sources.json",
             R"({"sources": [{"id": "loop", "name": "Loopback", "license": "test",
                 "license_uri": "http://127.0.0.1/", "min_zoom": 0, "max_zoom": 19,
                 "tile_size": 256, "uri_format": "http://127.0.0.1:1/#Z#/#X#/#Y#.png"}]})");
  write_file(config + "/glib-2.0/settings/keyfile",
             "[org/tovokit/planner]\nmap-sources='sources.json'\ndefault-map='Loopback'\n");

  const std::string device = broker.uri("mqtt", "127.0.0.1", broker.port(), kTopic);
  std::vector<std::string> argv{build_path("src/tovo/tovo"), "--device", device, "--connect"};
  if (geteuid() == 0) argv.push_back("--really-really-run-as-root");
  LogTail log;
  ChildProcess app(argv, ChildProcess::Output::collect,
                   {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                    {"GSETTINGS_BACKEND", "keyfile"},
                    {"XDG_CONFIG_HOME", config},
                    {"NO_AT_BRIDGE", "1"}});
  ASSERT_TRUE(app.started()) << app.err();
  ASSERT_TRUE(pump_until([&] { return bus.has_owner("org.tovokit.tovo"); }, 30000)) << log.text();
  // The modem publishes into the void until someone subscribes: wait for the program's
  // subscription at the broker.
  ASSERT_TRUE(pump_until(
      [&] { return broker.log().find("SUBSCRIBE") != std::string::npos && app.running(); }, 30000))
      << broker.log() << log.text() << app.err();

  for (const auto& m : modem::SESSION) {
    const auto r =
        run_process({"mosquitto_pub", "-h", "127.0.0.1", "-p", std::to_string(broker.port()), "-u",
                     MosquittoBroker::USER, "-P", MosquittoBroker::PASSWORD, "-t", kTopic, "-q",
                     "1", "-m", m.payload});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Armed in the modem's altitude-and-position hold: POSHOLD (10), once the last message is
  // through.
  ASSERT_TRUE(pump_until([&] { return call(bus, "GetState") == "(10,)\n"; }, 20000))
      << call(bus, "GetState") << log.text();
  // The last position the modem sent, its satellites and 3-D fix, and the home of its
  // low-priority message.
  EXPECT_TRUE(pump_until([&] { return near(call(bus, "GetLocation"), 51.50145, -0.12338); }, 10000))
      << call(bus, "GetLocation");
  EXPECT_EQ(call(bus, "GetSats"), "(byte 0x0e, byte 0x03)\n");
  EXPECT_TRUE(near(call(bus, "GetHome"), modem::HOME_LAT / 1e7, modem::HOME_LON / 1e7))
      << call(bus, "GetHome") << log.text();
  EXPECT_NE(log.text().find("LTM telemetry"), std::string::npos);

  GVariant* reply = bus.call("org.kelbrin.tovo", "/org/kelbrin/tovo", "org.gtk.Actions", "Activate",
                             g_variant_new("(sava{sv})", "quit", nullptr, nullptr));
  if (reply) g_variant_unref(reply);
  ASSERT_TRUE(app.wait(30000)) << log.text();
  EXPECT_EQ(app.status(), 0) << app.err();
}

}  // namespace
