// SPDX-License-Identifier: GPL-3.0-or-later
// TovoMQTT against a real mosquitto broker on loopback: telemetry in both number forms,
// the derived home and the frame order, a mission, a session as the telemetry modem sends
// it, refused logins and subscriptions, a broker that goes away, and TLS with a CA file or
// the system's CAs.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.hpp"
#include "link/mqtt/tovo_mqtt.hpp"
#include "link/protocol/ltm_records.hpp"
#include "link/protocol/sede.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "modem_session.hpp"
#include "mqtt_broker.hpp"

namespace {

constexpr const char* TOPIC = "tovo/craft1";

// Everything the source emitted, in order.
struct Received {
  struct Frame {
    MSPCmds cmd;
    std::vector<uint8_t> payload;
  };
  std::vector<Frame> frames;
  std::vector<std::string> order;  // "G", "name:Nemo", "mission:3", ...
  std::vector<std::vector<MSP_WP>> missions;
  int lost = 0;

  explicit Received(TovoMQTT& mqtt) {
    mqtt.signal_mqtt_frame().connect(
        [this](MSPCmds cmd, std::span<const uint8_t> raw, std::size_t len) {
          frames.push_back(
              {cmd, std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(len))});
          order.push_back(std::string(1, static_cast<char>(static_cast<uint32_t>(cmd) & 0xFF)));
        });
    mqtt.signal_mqtt_craft_name().connect(
        [this](const std::string& name) { order.push_back("name:" + name); });
    mqtt.signal_mqtt_mission().connect([this](std::span<const MSP_WP> wps, int count) {
      missions.emplace_back(wps.begin(), wps.end());
      order.push_back("mission:" + std::to_string(count));
    });
    mqtt.signal_mqtt_lost().connect([this] { ++lost; });
  }

  template <class R>
  R last(MSPCmds cmd) const {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
      if (it->cmd == cmd) return sede::read<R>(it->payload.data(), it->payload.size());
    ADD_FAILURE() << "no frame 0x" << std::hex << static_cast<uint32_t>(cmd);
    return R{};
  }
};

using testsupport::pump_for;
using testsupport::pump_until;

// Lets late callbacks land, to show that nothing more arrives.
void settle() { pump_for(300); }

class MqttBroker : public ::testing::Test {
 protected:
  void SetUp() override {
    broker = std::make_unique<MosquittoBroker>();
    ASSERT_TRUE(broker->running()) << broker->log();
    mqtt = TovoMQTT::create();
    got = std::make_unique<Received>(*mqtt);
  }
  void TearDown() override {
    if (mqtt) mqtt->mdisconnect();
  }
  std::string plain_uri(const std::string& topic = TOPIC) const {
    return broker->uri("mqtt", "127.0.0.1", broker->port(), topic);
  }
  bool connect(const std::string& uri) {
    std::string error;
    const bool ok = mqtt->setup(uri, &error);
    EXPECT_TRUE(ok) << uri << ": " << error << "\n" << broker->log();
    return ok;
  }

  std::unique_ptr<MosquittoBroker> broker;
  std::shared_ptr<TovoMQTT> mqtt;
  std::unique_ptr<Received> got;
};

TEST_F(MqttBroker, IntegerThenDecimalPayloads) {
  ASSERT_TRUE(connect(plain_uri()));
  EXPECT_TRUE(mqtt->active());
  ASSERT_TRUE(broker->publish(TOPIC, {"gla:515000000,glo:-1000000,alt:1200,gsc:11,3df:1",
                                      "gla:51.25,glo:-0.5", "bpv:11.1"}));
  ASSERT_TRUE(pump_until([&] { return got->frames.size() == 3; })) << got->frames.size();
  auto first = sede::read<LTM_GFRAME>(got->frames[0].payload.data(), 14);
  EXPECT_EQ(first.lat, 515000000);
  EXPECT_EQ(first.lon, -1000000);
  EXPECT_EQ(first.alt, 1200);
  auto second = got->last<LTM_GFRAME>(MSPCmds::TG_FRAME);
  EXPECT_EQ(second.lat, 512500000);
  EXPECT_EQ(second.lon, -5000000);
  EXPECT_EQ(second.alt, 1200) << "fields not in the message keep their latest value";
  EXPECT_EQ(second.sats, 11 << 2 | 3);
  EXPECT_EQ(got->last<LTM_SFRAME>(MSPCmds::TS_FRAME).vbat, 11100);
}

TEST_F(MqttBroker, FrameOrderWithDerivedHomeThenExplicitHome) {
  ASSERT_TRUE(connect(plain_uri()));
  ASSERT_TRUE(broker->publish(
      TOPIC, {"cs:Nemo,ont:3,flt:42,hea:90,ghp:120,bpv:12.6,cwn:1,gla:51.5,glo:-0.1,"
              "hds:1852.0,hdr:180.0",
              "hla:514000000,hlo:-2000000", "gla:51.6,glo:-0.1,hds:500.0,hdr:90.0,cs:Again"}));
  ASSERT_TRUE(pump_until([&] { return got->order.size() == 10; })) << got->order.size();
  EXPECT_EQ(got->order,
            (std::vector<std::string>{"name:Nemo", "q", "O", "G", "N", "S", "X", "A", "O", "G"}));
  const auto& derived = got->frames[1];
  ASSERT_EQ(derived.cmd, MSPCmds::TO_FRAME);
  auto o = sede::read<LTM_OFRAME>(derived.payload.data(), derived.payload.size());
  auto expect = geo::posit(51.5, -0.1, 180.0, 1.0, true);
  EXPECT_NEAR(o.lat / 1e7, expect.lat, 1e-6);
  EXPECT_NEAR(o.lat / 1e7, 51.5 - 1.0 / 60, 1e-5);
  EXPECT_NEAR(o.lon / 1e7, -0.1, 1e-6);
  EXPECT_EQ(o.osd, 1);
  auto given = got->last<LTM_OFRAME>(MSPCmds::TO_FRAME);
  EXPECT_EQ(given.lat, 514000000);
  EXPECT_EQ(given.lon, -2000000);
  EXPECT_EQ(got->frames[0].payload, (std::vector<uint8_t>{42, 0}));
}

TEST_F(MqttBroker, WaypointsUpToTheEndFlagMakeOneMission) {
  ASSERT_TRUE(connect(plain_uri()));
  ASSERT_TRUE(
      broker->publish(TOPIC, {"wpno:1,la:515000000,lo:-1000000,al:3000,ac:1", "wpc:3,wpv:1",
                              "wpno:2,la:515100000,lo:-1000000,al:3000,ac:1,p1:5",
                              "wpno:3,la:0,lo:0,al:0,ac:4,f:165", "wpc:3,wpv:1", "wpc:3,wpv:1"}));
  ASSERT_TRUE(pump_until([&] { return got->missions.size() == 1; }));
  settle();
  ASSERT_EQ(got->missions.size(), 1u) << "one mission per arming";
  EXPECT_EQ(got->order, std::vector<std::string>{"mission:3"});
  const auto& wps = got->missions[0];
  ASSERT_EQ(wps.size(), 255u);
  EXPECT_EQ(wps[0].lat, 515000000);
  EXPECT_EQ(wps[1].p1, 5);
  EXPECT_EQ(wps[2].action, 4);
  EXPECT_EQ(wps[2].flag, 165);

  ASSERT_TRUE(broker->publish(TOPIC, {"arm:0", "wpv:1"}));
  ASSERT_TRUE(pump_until([&] { return got->missions.size() == 2; }));
}

TEST_F(MqttBroker, ModemSessionReachesTheMainLoopAsTheParserYieldsIt) {
  ASSERT_TRUE(connect(plain_uri()));
  std::vector<std::string> payloads, order;
  std::vector<Received::Frame> frames;
  MqttPayloadParser reference;
  for (const auto& m : modem::SESSION) {
    payloads.emplace_back(m.payload);
    order.insert(order.end(), m.outputs.begin(), m.outputs.end());
    for (const auto& o : reference.parse(m.payload)) {
      if (const auto* f = std::get_if<MqttFrame>(&o)) {
        const auto end = f->raw.begin() + static_cast<long>(f->len);
        frames.push_back({f->cmd, std::vector<uint8_t>(f->raw.begin(), end)});
      }
    }
  }
  ASSERT_TRUE(broker->publish(TOPIC, payloads));
  ASSERT_TRUE(pump_until([&] { return got->order.size() >= order.size(); }))
      << got->order.size() << " of " << order.size();
  settle();
  EXPECT_EQ(got->order, order);
  ASSERT_EQ(got->frames.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(got->frames[i].cmd, frames[i].cmd);
    EXPECT_EQ(got->frames[i].payload, frames[i].payload);
  }
  auto s = got->last<LTM_SFRAME>(MSPCmds::TS_FRAME);
  EXPECT_EQ(s.mode(), MSPLTM::poshold);
  auto o = got->last<LTM_OFRAME>(MSPCmds::TO_FRAME);
  EXPECT_EQ(o.lat, modem::HOME_LAT);
  EXPECT_EQ(o.lon, modem::HOME_LON);
  ASSERT_EQ(got->missions.size(), 1u);
  EXPECT_EQ(got->missions[0][0].lat, 515020000);
  EXPECT_EQ(got->missions[0][2].flag, 165);
  EXPECT_EQ(got->missions[0][3].wp_no, 0);
}

TEST_F(MqttBroker, RefusedLoginsAreClearFailures) {
  struct Case {
    std::string uri;
    const char* reason;
  };
  const Case cases[] = {
      {broker->uri("mqtt", "127.0.0.1", broker->port(), TOPIC, "wr0ngpass"), "not authorised"},
      {"mqtt://127.0.0.1:" + std::to_string(broker->port()) + "/" + TOPIC, "not authorised"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    testsupport::LogTail log;
    std::string error;
    EXPECT_FALSE(mqtt->setup(c.uri, &error));
    const std::string err = log.messages();
    EXPECT_NE(err.find("Unable to connect.\n"), std::string::npos) << err;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(mqtt->active());
  }
  // A failed attempt leaves the source usable.
  ASSERT_TRUE(connect(plain_uri()));
  // The log names the broker but never a password.
  const std::string log = testsupport::LogTail::whole().text();
  EXPECT_NE(log.find("craft:****@127.0.0.1"), std::string::npos) << log;
  EXPECT_EQ(log.find("wr0ngpass"), std::string::npos) << log;
  EXPECT_EQ(log.find(MosquittoBroker::PASSWORD), std::string::npos) << log;
}

TEST_F(MqttBroker, UnusableTopicsAndUnreachableBrokers) {
  for (const auto& uri : {broker->uri("mqtt", "127.0.0.1", broker->port(), ""),
                          "mqtt://craft:s3cret@127.0.0.1:" + std::to_string(broker->port())}) {
    std::string error;
    EXPECT_FALSE(mqtt->setup(uri, &error)) << uri;
    EXPECT_NE(error.find("subscri"), std::string::npos) << error;
    EXPECT_FALSE(mqtt->active());
  }
  MosquittoBroker gone;
  const int closed = gone.port();
  gone.stop();
  testsupport::LogTail log;
  EXPECT_FALSE(mqtt->setup(gone.uri("mqtt", "127.0.0.1", closed, TOPIC)));
  EXPECT_EQ(log.messages().rfind("Unable to connect.\n", 0), 0u) << log.text();
}

TEST_F(MqttBroker, BrokerStoppedMidSessionEndsActiveAndTheNextSessionStartsClean) {
  ASSERT_TRUE(connect(plain_uri()));
  ASSERT_TRUE(broker->publish(TOPIC, {"gla:51.5,glo:-0.1,hla:1,hlo:2"}));
  ASSERT_TRUE(pump_until([&] { return got->frames.size() == 2; }));

  broker->stop();
  ASSERT_TRUE(pump_until([&] { return got->lost == 1; }));
  EXPECT_FALSE(mqtt->active());
  EXPECT_FALSE(mqtt->mdisconnect());
  EXPECT_FALSE(mqtt->mdisconnect()) << "a second disconnect is harmless";

  ASSERT_TRUE(broker->start());
  ASSERT_TRUE(connect(plain_uri()));
  // Integer form again, and no home carried over from the last session.
  ASSERT_TRUE(broker->publish(TOPIC, {"gla:5,glo:6,hds:100,hdr:90"}));
  ASSERT_TRUE(pump_until([&] { return got->frames.size() == 4; })) << got->frames.size();
  EXPECT_EQ(got->frames[2].cmd, MSPCmds::TO_FRAME) << "home derived afresh";
  auto g = got->last<LTM_GFRAME>(MSPCmds::TG_FRAME);
  EXPECT_EQ(g.lat, 5);
  EXPECT_EQ(g.lon, 6);
  EXPECT_EQ(mqtt->mdisconnect(), false);
  EXPECT_EQ(got->lost, 1) << "a disconnect by the user is no loss";
}

TEST_F(MqttBroker, TlsWithTheCafileQuery) {
  const std::string tail = "?cafile=" + broker->cafile();
  for (const char* scheme : {"mqtts", "mqtt", "ssl"}) {
    SCOPED_TRACE(scheme);
    got->frames.clear();
    ASSERT_TRUE(connect(broker->uri(scheme, "localhost", broker->tls_port(), TOPIC) + tail));
    // Published from outside, through the TLS listener as well.
    auto r = testsupport::run_process(
        {"mosquitto_pub", "-h", "localhost", "-p", std::to_string(broker->tls_port()), "--cafile",
         broker->cafile(), "-u", MosquittoBroker::USER, "-P", MosquittoBroker::PASSWORD, "-t",
         TOPIC, "-q", "1", "-m", "hea:123"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(pump_until([&] { return got->frames.size() == 1; }));
    EXPECT_EQ(got->last<LTM_AFRAME>(MSPCmds::TA_FRAME).heading, 123);
    EXPECT_FALSE(mqtt->mdisconnect());
  }
  // The CA file is checked: a plain listener or a missing file fail instead of falling back.
  EXPECT_FALSE(mqtt->setup(broker->uri("mqtts", "localhost", broker->port(), TOPIC) + tail));
  std::string error;
  EXPECT_FALSE(mqtt->setup(
      broker->uri("mqtts", "localhost", broker->tls_port(), TOPIC) + "?cafile=/nonexistent/ca.pem",
      &error));
  EXPECT_NE(error.find("/nonexistent/ca.pem"), std::string::npos) << error;
}

TEST_F(MqttBroker, TlsSchemeWithoutCafileUsesTheSystemCaStore) {
  const std::string tls = broker->uri("mqtts", "localhost", broker->tls_port(), TOPIC);
  // The test certificate is in no system store, and a plain listener is not TLS: both fail
  // rather than sending the password in the clear.
  EXPECT_FALSE(mqtt->setup(tls));
  EXPECT_FALSE(mqtt->setup(broker->uri("mqtts", "localhost", broker->port(), TOPIC)));
  EXPECT_FALSE(mqtt->setup(broker->uri("wss", "localhost", broker->port(), TOPIC)));
  // Trusted through the store's own override, the same URI works.
  setenv("SSL_CERT_FILE", broker->cafile().c_str(), 1);
  const bool ok = connect(tls);
  unsetenv("SSL_CERT_FILE");
  ASSERT_TRUE(ok);
  ASSERT_TRUE(broker->publish(TOPIC, {"hea:7"}));
  ASSERT_TRUE(pump_until([&] { return got->frames.size() == 1; }));
}

}  // namespace
