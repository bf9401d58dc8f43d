// SPDX-License-Identifier: GPL-3.0-or-later
// TovoMQTT without a broker: what it takes from a broker URI, and how parsed messages
// reach the main loop.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/mqtt/tovo_mqtt.hpp"
#include "main_loop.hpp"

namespace {

// One row per URI with the parts expected from it. Rows for plain schemes leave out the last two
// members, which then fall back to null.
struct UriCase {
  const char* uri;
  const char* host;
  int port;
  const char* topic;
  const char* cafile;  // nullptr: none
  bool tls;
  // Null asserts that no user is present at all, which is not the same as an empty user name.
  const char* user = nullptr;
  // Null leaves the password unchecked. A user without a password, as in u@broker, expects an
  // empty string here and not null.
  const char* pass = nullptr;
};

TEST(TovoMQTTEndpoint, BrokerUris) {
  const UriCase cases[] = {
      {"mqtt://broker/tovo/craft", "broker", 1883, "tovo/craft", nullptr, false},
      {"mqtt://u:pw@broker:1884/t", "broker", 1884, "t", nullptr, false, "u", "pw"},
      {"mqtt://u@broker/t", "broker", 1883, "t", nullptr, false, "u", ""},
      {"mqtt://broker:0/t", "broker", 1883, "t", nullptr, false},
      {"mqtt://broker", "broker", 1883, "", nullptr, false},
      {"mqtt://broker/", "broker", 1883, "", nullptr, false},
      {"ws://broker/t", "broker", 1883, "t", nullptr, false},
      // TLS schemes without a CA file use TLS with the system's CAs, never plain.
      {"mqtts://broker/t", "broker", 1883, "t", nullptr, true},
      {"ssl://broker:8883/t", "broker", 8883, "t", nullptr, true},
      {"wss://broker/t", "broker", 1883, "t", nullptr, true},
      // A CA file path holds '/', which the splitter leaves in the path.
      {"mqtts://h/t?cafile=/etc/ca.pem", "h", 1883, "t", "/etc/ca.pem", true},
      {"mqtts://h/a/b?cafile=/etc/ssl/x.y/ca.pem", "h", 1883, "a/b", "/etc/ssl/x.y/ca.pem", true},
      {"mqtt://h:8883/t?cafile=ca.pem", "h", 8883, "t", "ca.pem", true},
      {"mqtt://h/t?cafile=/a&b.pem", "h", 1883, "t", "/a&b.pem", true},
      {"mqtt://h/t?x=1&cafile=/ca.pem", "h", 1883, "t", "/ca.pem", true},
      {"mqtt://h/t?other=/x", "h", 1883, "t", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    std::string error;
    auto ep = TovoMQTT::endpoint(c.uri, &error);
    // Fatal on purpose, because the lines below dereference ep.
    ASSERT_TRUE(ep) << error;
    EXPECT_EQ(ep->host, c.host);
    EXPECT_EQ(ep->port, c.port);
    EXPECT_EQ(ep->topic, c.topic);
    // The placeholder keeps an absent value apart from an empty one, which value_or("") would
    // merge.
    EXPECT_EQ(ep->cafile.value_or("<none>"), c.cafile ? c.cafile : "<none>");
    EXPECT_EQ(ep->tls, c.tls);
    EXPECT_EQ(ep->user.value_or("<none>"), c.user ? c.user : "<none>");
    if (c.pass) {
      EXPECT_EQ(ep->pass.value_or("<none>"), c.pass);
    }
  }
}

TEST(TovoMQTTEndpoint, CaFileKeyWithoutPathIsRefused) {
  // Covers the key with an empty value, the bare key without '=', and the key behind another
  // parameter.
  for (const char* uri : {"mqtts://h/t?cafile=", "mqtt://h/t?cafile", "mqtt://h/t?a=1&cafile="}) {
    std::string error;
    EXPECT_FALSE(TovoMQTT::endpoint(uri, &error)) << uri;
    // The message has to name the offending key, not just be non-empty.
    EXPECT_NE(error.find("cafile"), std::string::npos) << error;
  }
  EXPECT_FALSE(TovoMQTT::endpoint("no-colon-at-all"));
}

TEST(TovoMQTTEndpoint, MqttDeviceStrings) {
  for (const char* yes : {"mqtt://h/t", "ssl://h/t", "mqtts://h/t", "ws://h/t", "wss://h/t"})
    EXPECT_TRUE(TovoMQTT::is_mqtt_uri(yes)) << yes;
  // The match is exact: upper case fails, and so does a scheme followed by a single slash.
  for (const char* no : {"tcp://h:5760", "/dev/ttyACM0", "MQTT://h/t", "mqtt:/h", "udp://:1"})
    EXPECT_FALSE(TovoMQTT::is_mqtt_uri(no)) << no;
  EXPECT_EQ(TovoMQTT::provider(), "mosquitto");
}

using testsupport::pump_until;

// handle_mqtt runs on the producer thread while the handlers must run on the thread that pumps the
// main loop. They write seen without a lock, which holds only as long as that is true.
TEST(TovoMQTTDispatch, OutputsReachTheMainLoopInOrderFromAnotherThread) {
  auto mqtt = TovoMQTT::create();
  EXPECT_FALSE(mqtt->active());
  std::vector<std::string> seen;
  const auto main_thread = std::this_thread::get_id();
  bool wrong_thread = false;
  mqtt->signal_mqtt_frame().connect(
      [&](MSPCmds cmd, std::span<const uint8_t> raw, std::size_t len) {
        // Or-ed in, so one call from the wrong thread stays recorded whatever follows.
        wrong_thread |= std::this_thread::get_id() != main_thread;
        // Span size and length are logged separately because the span can be longer than the
        // frame: "32/14" is a span of 32 bytes of which 14 count.
        seen.push_back("frame " + std::to_string(static_cast<uint32_t>(cmd) & 0xFF) + " " +
                       std::to_string(raw.size()) + "/" + std::to_string(len));
      });
  mqtt->signal_mqtt_craft_name().connect([&](const std::string& name) { seen.push_back(name); });
  mqtt->signal_mqtt_mission().connect([&](std::span<const MSP_WP> wps, int count) {
    seen.push_back("mission " + std::to_string(wps.size()) + " " + std::to_string(count) + " " +
                   std::to_string(wps[0].lat));
  });
  std::thread producer([&] {
    mqtt->handle_mqtt("wpno:1,la:42,f:165");
    mqtt->handle_mqtt("ont:1,flt:9,cs:Nemo,hea:1,gla:1,glo:2,wpc:1,wpv:1");
    mqtt->handle_mqtt("wpno:1,la:43,f:165");  // after the mission was queued
  });
  // All three messages are handled before the loop is pumped, so the outputs have to wait in a
  // queue and keep their order there.
  producer.join();
  ASSERT_TRUE(pump_until([&] { return seen.size() == 5; }, 2000));
  EXPECT_FALSE(wrong_thread);
  // The mission still shows latitude 42 although the third message brought 43 before delivery, so
  // a queued mission must keep its own values. Its span has 255 entries, of which the count says 1
  // is used.
  EXPECT_EQ(seen, (std::vector<std::string>{"frame 113 2/2", "Nemo", "mission 255 1 42",
                                            "frame 71 32/14", "frame 65 32/6"}));
}

TEST(TovoMQTTDispatch, OutputsOfADestroyedSourceAreDropped) {
  // Declared outside the inner scope, so a callback that came after the source is gone would still
  // have a live counter to raise.
  int frames = 0;
  {
    auto mqtt = TovoMQTT::create();
    mqtt->signal_mqtt_frame().connect(
        [&](MSPCmds, std::span<const uint8_t>, std::size_t) { ++frames; });
    mqtt->handle_mqtt("hea:90");
  }
  // Runs the loop only after the source is destroyed, when anything it queued would be delivered.
  testsupport::drain();
  EXPECT_EQ(frames, 0);
}

TEST(TovoMQTTDispatch, FailedSetupLeavesNothingRunning) {
  auto mqtt = TovoMQTT::create();
  std::string error;
  EXPECT_FALSE(mqtt->setup("mqtts://h/t?cafile=", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(mqtt->active());
  // With no connection set up there is nothing to disconnect, and the call reports that with
  // false.
  EXPECT_FALSE(mqtt->mdisconnect());
}

}  // namespace
