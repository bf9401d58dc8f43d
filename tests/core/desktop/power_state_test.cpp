// SPDX-License-Identifier: GPL-3.0-or-later
// The host power monitor against python3-dbusmock's UPower on a private system bus:
// status text, alerts while discharging at each warning level, silence while charging
// or for unrelated changes, and hosts without UPower, with a silent one, or without a bus.
// The start is asked without waiting: each test runs the main loop until it answers.
#include "core/desktop/power_state.hpp"

#include "log_tail.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using testsupport::BusKind;
using testsupport::ChildProcess;
using testsupport::PrivateBus;
using testsupport::pump_until;
using testsupport::TempDir;

namespace {

constexpr const char* kDisplayDevice = "/org/freedesktop/UPower/devices/DisplayDevice";

// The "UPower: " lines of the program log.
std::vector<std::string> upower_log_lines() {
  return testsupport::LogTail::whole().lines_with("UPower: ");
}

// init()'s answer, after running the main loop until it comes (nullopt: none in time).
// The caller never waits on the bus itself: when init() returns, nothing is answered yet
// unless it could be told at once.
std::optional<bool> start(PowerState& power, int ms = 10000) {
  std::optional<bool> result;
  power.init([&](bool ok) { result = ok; });
  if (!pump_until([&] { return result.has_value(); }, ms)) return std::nullopt;
  return result;
}

struct Reading {
  std::optional<uint32_t> state = std::nullopt;
  std::optional<uint32_t> level = std::nullopt;
  std::optional<double> percentage = std::nullopt;
  std::optional<int64_t> time_to_empty = std::nullopt;
  std::optional<double> energy_rate = std::nullopt;
};

class PowerStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus = std::make_unique<PrivateBus>(BusKind::system);
    ASSERT_NE(bus->connection(), nullptr) << "the private system bus did not start";
  }
  void TearDown() override {
    power.reset();
    upower.reset();
    bus.reset();
  }

  void start_upower() { upower = testsupport::start_mock(*bus, PowerState::kBusName, "upower"); }

  // Changes the display device as UPower does: all given values in one signal.
  void update(const Reading& r) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    if (r.state) g_variant_builder_add(&b, "{sv}", "State", g_variant_new_uint32(*r.state));
    if (r.level) g_variant_builder_add(&b, "{sv}", "WarningLevel", g_variant_new_uint32(*r.level));
    if (r.percentage)
      g_variant_builder_add(&b, "{sv}", "Percentage", g_variant_new_double(*r.percentage));
    if (r.time_to_empty)
      g_variant_builder_add(&b, "{sv}", "TimeToEmpty", g_variant_new_int64(*r.time_to_empty));
    if (r.energy_rate)
      g_variant_builder_add(&b, "{sv}", "EnergyRate", g_variant_new_double(*r.energy_rate));
    GVariant* reply =
        bus->call(PowerState::kBusName, kDisplayDevice, "org.freedesktop.DBus.Mock",
                  "UpdateProperties", g_variant_new("(sa{sv})", PowerState::kDeviceInterface, &b));
    if (reply) g_variant_unref(reply);
  }

  // One property through the standard Set: one signal naming only that property.
  void set_one(const char* name, GVariant* value) {
    GVariant* reply =
        bus->call(PowerState::kBusName, kDisplayDevice, "org.freedesktop.DBus.Properties", "Set",
                  g_variant_new("(ssv)", PowerState::kDeviceInterface, name, value));
    if (reply) g_variant_unref(reply);
  }

  void start_monitor() {
    power = std::make_unique<PowerState>();
    ASSERT_EQ(start(*power), true);
    power->signal_host_power_alert().connect([this](std::string t) { alerts.push_back(t); });
  }

  // The alerts raised up to and including the one a known-good change raises: what came
  // before it was raised by the changes made before this call.
  std::vector<std::string> alerts_before_marker() {
    update({.state = 2, .level = 5, .percentage = 1.0, .time_to_empty = 0});
    const std::string marker = "Host Power Critical!, 1%";
    EXPECT_TRUE(pump_until([&] { return !alerts.empty() && alerts.back() == marker; }));
    std::vector<std::string> before(alerts.begin(), alerts.end() - (alerts.empty() ? 0 : 1));
    alerts.clear();
    return before;
  }

  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<ChildProcess> upower;
  std::unique_ptr<PowerState> power;
  std::vector<std::string> alerts;
};

TEST(PowerStateTexts, StateAndWarningTables) {
  const std::vector<std::pair<uint32_t, const char*>> states = {
      {0, "Unknown"},       {1, "Charging"},       {2, "Discharging"},       {3, "Empty"},
      {4, "Fully Charged"}, {5, "Pending Charge"}, {6, "Pending Discharge"}, {7, ""},
      {0xFFFFFFFFu, ""}};
  for (const auto& [v, text] : states) EXPECT_EQ(PowerState::state_text(v), text) << v;
  const std::vector<std::pair<uint32_t, const char*>> levels = {
      {0, "None"},      {1, "None"}, {2, "Discharging"}, {3, "Low"}, {4, "Very low"},
      {5, "Critical!"}, {6, ""}};
  for (const auto& [v, text] : levels) EXPECT_EQ(PowerState::warning_text(v), text) << v;
}

TEST_F(PowerStateTest, StatusReadsTheDisplayDevice) {
  start_upower();
  update({.state = 2, .level = 1, .percentage = 87.4});
  const size_t before = upower_log_lines().size();
  start_monitor();
  EXPECT_EQ(upower_log_lines().size(), before);
  EXPECT_EQ(power->show_status(), "Host power: 87%, state: Discharging (2), warn: None (1)");
  EXPECT_EQ(power->bstate(), "Discharging");
  EXPECT_EQ(power->battery_warning(), "None");
}

TEST_F(PowerStateTest, AlertsWhileDischargingAtAWarningLevel) {
  start_upower();
  start_monitor();
  const struct {
    const char* name;
    Reading change;
    const char* alert;  // null: none
  } cases[] = {
      {"low with time left",
       {.state = 2, .level = 3, .percentage = 14.0, .time_to_empty = 600},
       "Host Power Low, 14%, 10:00 remaining"},
      {"critical, odd seconds",
       {.state = 2, .level = 4, .percentage = 7.6, .time_to_empty = 125},
       "Host Power Very low, 8%, 2:05 remaining"},
      {"action without time",
       {.state = 2, .level = 5, .percentage = 3.0, .time_to_empty = 0},
       "Host Power Critical!, 3%"},
      {"minutes past the hour",
       {.state = 2, .level = 3, .percentage = 20.0, .time_to_empty = 3725},
       "Host Power Low, 20%, 62:05 remaining"},
      {"negative time is no time",
       {.state = 2, .level = 3, .percentage = 9.0, .time_to_empty = -5},
       "Host Power Low, 9%"},
      {"charging at action level", {.state = 1, .level = 5, .percentage = 3.0}, nullptr},
      {"fully charged", {.state = 4, .level = 3}, nullptr},
      {"discharging, no warning", {.state = 2, .level = 1, .percentage = 50.0}, nullptr},
      {"discharging warning level", {.state = 2, .level = 2, .percentage = 30.0}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    update(c.change);
    const auto seen = alerts_before_marker();
    if (c.alert) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0], c.alert);
    } else {
      EXPECT_TRUE(seen.empty()) << seen[0];
    }
  }
}

TEST_F(PowerStateTest, OnlyRelevantChangesAlertAndEachOneDoes) {
  start_upower();
  update({.state = 2, .level = 3, .percentage = 14.0, .time_to_empty = 600});
  start_monitor();

  // The energy rate and the time left alone say nothing new about the warning.
  update({.time_to_empty = 590, .energy_rate = 12.5});
  EXPECT_TRUE(alerts_before_marker().empty());

  // Back to low; then the same reading twice raises two alerts: there is no damping.
  update({.level = 3, .percentage = 14.0, .time_to_empty = 600});
  update({.percentage = 14.0});
  auto seen = alerts_before_marker();
  EXPECT_EQ(seen, (std::vector<std::string>{"Host Power Low, 14%, 10:00 remaining",
                                            "Host Power Low, 14%, 10:00 remaining"}));

  // One property per signal: the others come from what the device last reported.
  update({.level = 3, .percentage = 12.0, .time_to_empty = 480});
  ASSERT_TRUE(pump_until([&] { return !alerts.empty(); }));
  alerts.clear();
  set_one("Percentage", g_variant_new_double(11.0));
  ASSERT_TRUE(pump_until([&] { return !alerts.empty(); }));
  EXPECT_EQ(alerts, std::vector<std::string>{"Host Power Low, 11%, 8:00 remaining"});
  alerts.clear();

  // Charging again: the warning level lags behind, and no alert comes.
  set_one("State", g_variant_new_uint32(1));
  set_one("Percentage", g_variant_new_double(12.0));
  EXPECT_TRUE(alerts_before_marker().empty());
}

TEST_F(PowerStateTest, UPowerThatRestartsIsFollowed) {
  start_upower();
  start_monitor();
  upower->stop();
  ASSERT_TRUE(pump_until([&] { return !bus->has_owner(PowerState::kBusName); }));
  start_upower();
  update({.state = 2, .level = 4, .percentage = 6.0, .time_to_empty = 60});
  ASSERT_TRUE(pump_until([&] { return !alerts.empty(); }));
  EXPECT_EQ(alerts.back(), "Host Power Very low, 6%, 1:00 remaining");
}

TEST_F(PowerStateTest, NoUPowerLogsOnceAndNeverAlerts) {
  const size_t before = upower_log_lines().size();
  PowerState power_state;
  EXPECT_EQ(start(power_state), false);
  EXPECT_EQ(upower_log_lines().size(), before + 1);
  // Reads give zeros rather than waiting for a service that is not there.
  EXPECT_EQ(power_state.show_status(), "Host power: 0%, state: Unknown (0), warn: None (0)");

  // A later try finds a UPower that came meanwhile.
  start_upower();
  EXPECT_EQ(start(power_state), true);
  EXPECT_EQ(power_state.show_status(), "Host power: 0%, state: Unknown (0), warn: None (1)");
  // Known now: answered at once.
  bool again = false;
  power_state.init([&](bool ok) { again = ok; });
  EXPECT_TRUE(again);
}

TEST_F(PowerStateTest, SilentUPowerIsBoundedByTheTimeOut) {
  auto silent = testsupport::start_silent_owner(*bus, PowerState::kBusName);
  const size_t before = upower_log_lines().size();
  PowerState power_state(300);
  // The caller is not held: the answer comes later, from the main loop, bounded by the
  // time-out; a second caller meanwhile gets the same answer and no second question.
  bool asked = false, first = true, second = true;
  power_state.init([&](bool ok) {
    asked = true;
    first = ok;
  });
  power_state.init([&](bool ok) { second = ok; });
  EXPECT_FALSE(asked);
  ASSERT_TRUE(pump_until([&] { return asked; }, 10000));
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(upower_log_lines().size(), before + 1);
}

// A monitor let go while its question is still out is never answered nor reached.
TEST_F(PowerStateTest, AMonitorGoneBeforeTheAnswerIsNotCalled) {
  auto silent = testsupport::start_silent_owner(*bus, PowerState::kBusName);
  bool called = false;
  {
    PowerState power_state(200);
    power_state.init([&](bool) { called = true; });
  }
  bool later = false;
  PowerState other(200);
  other.init([&](bool) { later = true; });
  ASSERT_TRUE(pump_until([&] { return later; }, 10000));
  EXPECT_FALSE(called);
}

TEST(PowerStateNoBus, InitFailsWithALogLine) {
  TempDir dir;
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir.file("no_bus_here")).c_str(), 1);
  const size_t before = upower_log_lines().size();
  PowerState power_state;
  EXPECT_EQ(start(power_state), false);
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  EXPECT_EQ(upower_log_lines().size(), before + 1);
}

}  // namespace
