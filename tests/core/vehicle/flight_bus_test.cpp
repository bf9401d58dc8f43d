// SPDX-License-Identifier: GPL-3.0-or-later
// The flight's state signals on a bus: a simulated INAV flight with the service exported on
// a private bus, and the real `gdbus monitor` reading what goes over the wire.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

#include "core/dbus/tovo_server.hpp"
#include "core_harness.hpp"
#include "flight_support.hpp"
#include "gdbus_client.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::pump_until;
using testsupport::SimFc;

namespace {

TEST(FlightOnTheBus, MonitorSeesTheWireArguments) {
  dbustest::ServiceBus bus;
  ASSERT_TRUE(bus.ok());
  TovoServer server;
  std::string error;
  const guint reg = server.register_object(bus.connection(), TovoServer::OBJECT_PATH, &error);
  ASSERT_NE(reg, 0u) << error;
  bool acquired = false;
  const guint own = g_bus_own_name_on_connection(
      bus.connection(), TovoServer::BUS_NAME, G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer done) { *static_cast<bool*>(done) = true; },
      nullptr, &acquired, nullptr);
  ASSERT_TRUE(pump_until([&] { return acquired; }));

  CoreHarness::Options o;
  o.profile.state.lat = o.profile.state.home_lat;
  o.profile.state.lon = o.profile.state.home_lon;
  CoreHarness h(o);
  server.set_dbus_pos_interval(0);
  h.core.set_server(&server);
  dbustest::Client monitor(dbustest::gdbus(bus, "monitor", {}));
  // The monitor's match rule takes effect a little after it starts.
  ASSERT_TRUE(pump_until(
      [&] {
        server.signal_waypoint_changed().emit(-99);
        testsupport::pump_for(50);
        monitor.poll();
        return monitor.out().find("WaypointChanged (-99,)") != std::string::npos;
      },
      15000))
      << monitor.err();

  ASSERT_TRUE(flight::identify(h));

  auto& st = h.state();
  h.fc.state([](SimFc::State& s) { s.armed = true; });
  ASSERT_TRUE(h.run_until([&] { return st.flight.armed && st.flight.home_known; }));
  // Climbing away north at 10 m/s, then below home.
  h.fc.state([](SimFc::State& s) {
    s.speed_cms = 1000;
    s.altitude_cm = 3000;
    s.home_distance_m = 100;
    s.lat += 900;
  });
  h.tick(10);
  ASSERT_TRUE(flight::cycles(h, 3));  // the fix after the panels took the new values
  h.fc.state([](SimFc::State& s) {
    s.altitude_cm = -800;
    s.lat += 900;
  });
  h.tick(10);
  ASSERT_TRUE(flight::cycles(h, 3));  // the fix after the panels took the new values
  h.fc.state([](SimFc::State& s) { s.armed = false; });
  ASSERT_TRUE(h.run_until([&] { return !st.flight.armed; }));
  server.signal_quit().emit();

  ASSERT_TRUE(pump_until([&] {
    monitor.poll();
    return monitor.out().find("Quit ()") != std::string::npos;
  })) << monitor.out();
  const std::string out = monitor.out();
  const std::string p = "/org/tovokit/tovo: org.tovokit.tovo.";
  for (const std::string& want :
       {p + "SatsChanged (byte 0x0c, byte 0x03)", p + "StateChanged (2,)", p + "HomeChanged (50.95",
        p + "LocationChanged (50.95", p + "VelocityChanged (uint32 10, uint32 0)",
        p + "PolarChanged (uint32 100, uint32 180, uint32 16)",
        p + "PolarChanged (uint32 100, uint32 180, uint32 0)", p + "StateChanged (0,)"}) {
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  }
  // No angle of a craft below home ever reaches the wire as a huge unsigned number.
  EXPECT_EQ(out.find("uint32 42949"), std::string::npos) << out;

  h.core.set_server(nullptr);
  g_bus_unown_name(own);
  server.unregister_object(reg);
}

}  // namespace
