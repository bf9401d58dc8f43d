// SPDX-License-Identifier: GPL-3.0-or-later
// The host power monitor's alert reaching the core: python3-dbusmock's UPower on a private
// system bus reports a low host battery while discharging, and the core shows the notice,
// fills the navigation panel's host-power field and switches audio on.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/desktop/power_state.hpp"
#include "core_harness.hpp"
#include "main_loop.hpp"
#include "private_bus.hpp"

using testsupport::BusKind;
using testsupport::CoreHarness;
using testsupport::PrivateBus;

namespace {

TEST(LinkPower, HostPowerAlertBecomesANotice) {
  PrivateBus bus(BusKind::system);
  ASSERT_NE(bus.connection(), nullptr) << "the private system bus did not start";
  auto upower = testsupport::start_mock(bus, PowerState::kBusName, "upower");
  auto h = std::make_unique<CoreHarness>(CoreHarness::closed());
  {
    PowerState power;
    std::optional<bool> started;
    power.init([&](bool ok) { started = ok; });
    ASSERT_TRUE(h->run_until([&] { return started.has_value(); }));
    ASSERT_EQ(started, true);
    h->core.set_power_state(&power);

    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&b, "{sv}", "State", g_variant_new_uint32(2));
    g_variant_builder_add(&b, "{sv}", "WarningLevel", g_variant_new_uint32(3));
    g_variant_builder_add(&b, "{sv}", "Percentage", g_variant_new_double(14.0));
    g_variant_builder_add(&b, "{sv}", "TimeToEmpty", g_variant_new_int64(600));
    GVariant* reply =
        bus.call(PowerState::kBusName, "/org/freedesktop/UPower/devices/DisplayDevice",
                 "org.freedesktop.DBus.Mock", "UpdateProperties",
                 g_variant_new("(sa{sv})", PowerState::kDeviceInterface, &b));
    if (reply) g_variant_unref(reply);

    const std::string text = "Host Power Low, 14%, 10:00 remaining";
    ASSERT_TRUE(h->run_until([&] {
      return h->calls().contains("MainWindow.warning_box(" + text + ", error, 30)");
    })) << h->calls().text();
    EXPECT_TRUE(h->calls().contains("NavStatus.host_power(" + text + ")"));
    EXPECT_TRUE(h->calls().contains("MainWindow.set_check_active(audio_cb, true)"));
    h->core.set_power_state(nullptr);
  }
  h.reset();
}

}  // namespace
