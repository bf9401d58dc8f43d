// SPDX-License-Identifier: GPL-3.0-or-later
// The NetworkManager client against a private system bus: a stand-in manager from
// python3-dbusmock, no manager at all, a manager that never answers, and no bus.
#include "desktop/network_manager_proxy.hpp"
#include "desktop/nmstate.hpp"

#include "main_loop.hpp"
#include "private_bus.hpp"
#include "test_support.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testsupport::TempDir;

namespace {

using testsupport::BusKind;
using testsupport::ChildProcess;
using testsupport::pump_for;
using testsupport::pump_until;

class NetworkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus = std::make_unique<testsupport::PrivateBus>(BusKind::system);
    ASSERT_NE(bus->connection(), nullptr) << "the private system bus did not start";
  }
  void TearDown() override {
    manager.reset();
    bus.reset();
  }

  void start_mock_manager() {
    manager = testsupport::start_mock(*bus, NetworkManagerProxy::kBusName, "networkmanager");
    ASSERT_TRUE(bus->has_owner(NetworkManagerProxy::kBusName))
        << "the stand-in manager did not come up";
  }

  void set_manager_state(uint32_t state) {
    GError* err = nullptr;
    GVariant* r = g_dbus_connection_call_sync(
        bus->connection(), NetworkManagerProxy::kBusName, NetworkManagerProxy::kObjectPath,
        "org.freedesktop.DBus.Mock", "SetGlobalConnectionState", g_variant_new("(u)", state),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
    ASSERT_NE(r, nullptr) << err->message;
    g_variant_unref(r);
  }

  std::unique_ptr<testsupport::PrivateBus> bus;
  std::unique_ptr<ChildProcess> manager;
};

TEST_F(NetworkManagerTest, ReadsTheStateAndFollowsItsChanges) {
  start_mock_manager();
  std::string error;
  auto nm = NetworkManagerProxy::create(NetworkManagerProxy::kDefaultTimeoutMs, &error);
  ASSERT_NE(nm, nullptr) << error;
  // Straight after creation the cache may still be empty: the call answers.
  EXPECT_EQ(nm->get_state(), enums::to_underlying(NMSTATE::NM_STATE_CONNECTED_GLOBAL));
  ASSERT_TRUE(pump_until([&] { return nm->has_owner() && nm->cached_state().has_value(); }));

  std::vector<uint32_t> seen;
  nm->signal_state_changed().connect([&](uint32_t s) { seen.push_back(s); });
  const struct {
    NMSTATE state;
    const char* nick;
  } cases[] = {
      {NMSTATE::NM_STATE_DISCONNECTED, "nm-state-disconnected"},
      {NMSTATE::NM_STATE_CONNECTING, "nm-state-connecting"},
      {NMSTATE::NM_STATE_CONNECTED_SITE, "nm-state-connected-site"},
      {NMSTATE::ASLEEP, "asleep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick);
    const uint32_t value = enums::to_underlying(c.state);
    const size_t before = seen.size();
    set_manager_state(value);
    ASSERT_TRUE(pump_until([&] { return seen.size() > before; }));
    EXPECT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back(), value);
    EXPECT_EQ(nm->cached_state(), value);
    EXPECT_EQ(nm->get_state(), value);
    EXPECT_EQ(enums::nick(static_cast<NMSTATE>(nm->get_state())), c.nick);
  }
}

TEST_F(NetworkManagerTest, ManagerThatGoesAwayReadsZero) {
  start_mock_manager();
  std::string error;
  auto nm = NetworkManagerProxy::create(NetworkManagerProxy::kDefaultTimeoutMs, &error);
  ASSERT_NE(nm, nullptr) << error;
  ASSERT_TRUE(pump_until([&] { return nm->cached_state().has_value(); }));

  manager->stop();
  ASSERT_TRUE(pump_until([&] { return !nm->has_owner(); }));
  EXPECT_FALSE(nm->cached_state().has_value());
  EXPECT_EQ(nm->get_state(), 0u);

  // It is picked up again when it comes back.
  start_mock_manager();
  ASSERT_TRUE(pump_until([&] { return nm->cached_state().has_value(); }));
  EXPECT_EQ(nm->get_state(), enums::to_underlying(NMSTATE::NM_STATE_CONNECTED_GLOBAL));
}

TEST_F(NetworkManagerTest, NoManagerOnTheBusReadsZero) {
  std::string error;
  auto nm = NetworkManagerProxy::create(NetworkManagerProxy::kDefaultTimeoutMs, &error);
  ASSERT_NE(nm, nullptr) << error;
  EXPECT_EQ(nm->get_state(), 0u);
  pump_for(200);
  EXPECT_FALSE(nm->has_owner());
  EXPECT_EQ(nm->get_state(), 0u);
}

TEST_F(NetworkManagerTest, ManagerThatNeverAnswersIsBoundedByTheTimeOut) {
  // Owns the manager's name and never reads its messages.
  auto silent = testsupport::start_silent_owner(*bus, NetworkManagerProxy::kBusName);
  ASSERT_TRUE(bus->has_owner(NetworkManagerProxy::kBusName));

  std::string error;
  auto nm = NetworkManagerProxy::create(300, &error);
  ASSERT_NE(nm, nullptr) << error;
  EXPECT_EQ(nm->get_state(), 0u);
  EXPECT_FALSE(nm->cached_state().has_value());
  // Going away while its own load is still waiting for an answer.
  nm.reset();
  pump_for(500);
}

// The start's read does not wait for the answer: with a manager that never answers and a
// long time-out the call returns at once (else the test would hang), and a proxy that goes
// while the question is open is left alone by its late answer. A manager that answers fills
// the cache.
TEST_F(NetworkManagerTest, RequestedStateArrivesWithoutWaiting) {
  {
    auto silent = testsupport::start_silent_owner(*bus, NetworkManagerProxy::kBusName);
    ASSERT_TRUE(bus->has_owner(NetworkManagerProxy::kBusName));
    auto nm = NetworkManagerProxy::create(600000);
    ASSERT_NE(nm, nullptr);
    nm->request_state();
    EXPECT_FALSE(nm->cached_state().has_value());
    nm.reset();
    pump_for(200);
  }
  ASSERT_TRUE(pump_until([&] { return !bus->has_owner(NetworkManagerProxy::kBusName); }));
  start_mock_manager();
  set_manager_state(enums::to_underlying(NMSTATE::NM_STATE_CONNECTED_SITE));
  auto nm = NetworkManagerProxy::create(5000);
  ASSERT_NE(nm, nullptr);
  nm->request_state();
  ASSERT_TRUE(pump_until([&] { return nm->cached_state().has_value(); }));
  EXPECT_EQ(nm->cached_state(), enums::to_underlying(NMSTATE::NM_STATE_CONNECTED_SITE));
}

TEST(NetworkManagerNoBus, CreationFailsWithAnError) {
  TempDir dir;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir.file("no_bus_here")).c_str(), 1);
  std::string error;
  auto nm = NetworkManagerProxy::create(NetworkManagerProxy::kDefaultTimeoutMs, &error);
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  EXPECT_EQ(nm, nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
