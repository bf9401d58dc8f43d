// SPDX-License-Identifier: GPL-3.0-or-later
// A mission that a telemetry modem publishes reaches the mission set through a real
// mosquitto broker on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core_harness.hpp"
#include "link/mqtt/tovo_mqtt.hpp"
#include "main_loop.hpp"
#include "mqtt_broker.hpp"

using testsupport::CoreHarness;
using testsupport::pump_until;

namespace {

TEST(MissionMqtt, PublishedMissionReachesTheSet) {
  // Each pass has its own broker and core, so the mission of the first pass cannot satisfy the
  // wait in the second.
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    MosquittoBroker broker;
    ASSERT_TRUE(broker.running()) << broker.log();
    CoreHarness h(CoreHarness::closed());
    h.settings->set_recip_head(broken);
    auto mqtt = TovoMQTT::create();
    mqtt->signal_mqtt_mission().connect([&h](std::span<const MSP_WP> wps, int count) {
      h.core.mission_set().mqtt_mission(wps, count);
    });
    std::string error;
    ASSERT_TRUE(mqtt->setup(broker.uri("mqtt", "127.0.0.1", broker.port(), "tovo/craft1"), &error))
        << error;
    // The count message comes twice, first when only one of the three points has arrived. The set
    // must still receive all three at once, not a mission of one point. Positions are in 1e-7
    // degrees and heights in centimetres: 515000000 is 51.5 and 3000 is 30 m.
    ASSERT_TRUE(broker.publish("tovo/craft1", {"wpno:1,la:515000000,lo:-1000000,al:3000,ac:1",
                                               "wpc:3,wpv:1", "wpno:2,la:0,lo:0,al:0,ac:7,p1:90",
                                               "wpno:3,la:0,lo:0,al:0,ac:4,f:165", "wpc:3,wpv:1"}));
    auto& set = h.core.mission_set();
    ASSERT_TRUE(pump_until([&] { return !set.missions().empty(); }));
    const auto items = set.missions()[0].get_ways();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_DOUBLE_EQ(items[0].lat, 51.5);
    EXPECT_EQ(items[0].alt, 30);
    // With the setting on, the heading is turned round: 90 + 180 = 270.
    EXPECT_EQ(items[1].param1, broken ? 270 : 90);
    EXPECT_TRUE(set.have_rth());
    EXPECT_TRUE(h.calls().contains("ListBox.import_mission({points=3}, false)"));
    mqtt->mdisconnect();
  }
}

}  // namespace
