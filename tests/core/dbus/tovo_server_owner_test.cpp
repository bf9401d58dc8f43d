// SPDX-License-Identifier: GPL-3.0-or-later
// The service's life on a bus: the name, the registration and what is told when either
// fails. The session-bus case runs on the test's own daemon named by the environment.
#include "core/dbus/tovo_server_owner.hpp"

#include "gdbus_client.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "test_support.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using dbustest::Client;
using dbustest::gdbus_call;
using testsupport::pump_until;

namespace {

std::string reply(const testsupport::PrivateBus& bus, const std::string& method) {
  Client c(gdbus_call(bus, method));
  EXPECT_TRUE(c.wait()) << c.err();
  EXPECT_EQ(c.status(), 0) << c.err();
  return c.out();
}

TEST(ServerOwner, OwnsTheNameAndRegistersBeforeTheHandlersAreConnected) {
  dbustest::ServiceBus bus;
  ASSERT_TRUE(bus.ok());
  int ready = 0;
  TovoServerOwner owner(bus.connection(), [&](TovoServer& s) {
    ready++;
    s.signal_i_get_devices().connect([&s] {
      s.devices = {"/dev/ttyACM0"};
      return 0;
    });
  });
  ASSERT_TRUE(pump_until([&] { return owner.name_owned(); }));
  EXPECT_EQ(ready, 1);
  ASSERT_NE(owner.server(), nullptr);
  EXPECT_TRUE(bus.has_owner("org.tovokit.tovo"));
  EXPECT_EQ(reply(bus, "ConnectionStatus"), "('/dev/ttyACM0', true)\n");
}

TEST(ServerOwner, ARegistrationThatFailsIsToldAndTheProgramGoesOn) {
  dbustest::ServiceBus bus;
  ASSERT_TRUE(bus.ok());
  TovoServer squatter;
  ASSERT_NE(squatter.register_object(bus.connection(), TovoServer::OBJECT_PATH), 0u);
  testsupport::LogTail log;
  int ready = 0;
  TovoServerOwner owner(bus.connection(), [&](TovoServer&) { ready++; });
  pump_until([&] { return owner.name_owned(); });
  EXPECT_EQ(log.messages(), "Could not register service\n");
  EXPECT_EQ(owner.server(), nullptr);
  EXPECT_EQ(ready, 0);
}

TEST(ServerOwner, LosingTheNameIsTold) {
  dbustest::ServiceBus bus;
  ASSERT_TRUE(bus.ok());
  GDBusConnection* own = bus.connect();
  ASSERT_NE(own, nullptr);
  auto owner = std::make_unique<TovoServerOwner>(own, nullptr);
  ASSERT_TRUE(pump_until([&] { return owner->name_owned(); }));
  testsupport::LogTail log;
  g_dbus_connection_close_sync(own, nullptr, nullptr);
  EXPECT_TRUE(pump_until([&] { return !owner->name_owned(); }));
  EXPECT_EQ(log.messages(), "Could not aquire name\n");
  owner.reset();
  g_object_unref(own);
}

TEST(ServerOwner, OnTheSessionBus) {
  dbustest::ServiceBus bus;
  ASSERT_TRUE(bus.ok());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  {
    TovoServerOwner owner([](TovoServer& s) { s.waypoint = 6; });
    ASSERT_TRUE(pump_until([&] { return owner.name_owned(); }));
    EXPECT_EQ(reply(bus, "GetWaypointNumber"), "(6,)\n");
    // The test's daemon goes away before the program does.
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    g_dbus_connection_set_exit_on_close(session, FALSE);
    g_object_unref(session);
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
