// SPDX-License-Identifier: GPL-3.0-or-later
// The connect button with a broker URI, against a private mosquitto broker: the broker
// source stands in for the link, its telemetry reaches the dispatcher, stopping the broker
// takes the link down, a wrong password is an open failure, and no log line shows the
// password.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core_harness.hpp"
#include "link/mqtt/tovo_mqtt.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "mqtt_broker.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;

namespace {

const char* kTopic = "tovo/link";

class LinkMqtt : public ::testing::Test {
 protected:
  void SetUp() override {
    broker = std::make_unique<MosquittoBroker>();
    ASSERT_TRUE(broker->running()) << broker->log();
    o.cli.auto_connect = true;
    o.cli.raw_log = true;
    h = std::make_unique<CoreHarness>(o);
  }
  void TearDown() override { h.reset(); }

  void connect(const std::string& password = MosquittoBroker::PASSWORD) {
    h->core.device_chooser().set_text(
        broker->uri("mqtt", "127.0.0.1", broker->port(), kTopic, password));
    h->core.link_manager().connect_serial();
  }

  std::unique_ptr<MosquittoBroker> broker;
  CoreHarness::Options o = CoreHarness::closed();
  std::unique_ptr<CoreHarness> h;
};

TEST_F(LinkMqtt, BrokerStandsInForTheLink) {
  LogTail log;
  connect();
  auto& st = h->state();
  ASSERT_TRUE(st.conn.mqtt_connected) << log.text();
  EXPECT_TRUE(h->core.link_manager().active());
  EXPECT_FALSE(h->core.link().get_available());
  EXPECT_TRUE(st.link.no_poll);
  EXPECT_FALSE(st.conn.raw_log);
  EXPECT_FALSE(st.conn.auto_connect);
  EXPECT_TRUE(h->calls().contains("MainWindow.set_check_active(autocon_cb, false)"));
  EXPECT_EQ(st.link.serstate, TOVOSERSTATE::NONE);
  EXPECT_TRUE(h->calls().contains("MainWindow.set_button_label(button1, Disconnect)"));
  const std::string shown =
      "mqtt://craft:****@127.0.0.1:" + std::to_string(broker->port()) + "/" + kTopic;
  EXPECT_EQ(log.lines_with("Try connect " + shown).size(), 1u) << log.text();
  EXPECT_EQ(log.lines_with("Connected " + shown + " true").size(), 1u) << log.text();
  EXPECT_EQ(log.text().find(MosquittoBroker::PASSWORD), std::string::npos) << log.text();
  EXPECT_EQ(h->fc.requests().size(), 0u);

  ASSERT_TRUE(broker->publish(kTopic, {"gla:51.5,glo:-0.1,alt:1200,gsc:11,3df:1,bpv:12.6"}));
  ASSERT_TRUE(h->run_until([&] { return st.link.serstate == TOVOSERSTATE::TELEM; }));
  EXPECT_TRUE(st.link.telem_seen);
  EXPECT_NE(st.ticks.telem_start, 0u);

  // The broker goes: link down.
  broker->stop();
  ASSERT_TRUE(h->run_until([&] { return !st.conn.mqtt_connected; })) << log.text();
  EXPECT_EQ(log.lines_with("Serial doom replay 0").size(), 1u);
  EXPECT_EQ(st.link.serstate, TOVOSERSTATE::NONE);
  EXPECT_FALSE(h->core.link_manager().active());
  EXPECT_TRUE(h->calls().contains("MainWindow.set_button_label(button1, Connect)"));
}

TEST_F(LinkMqtt, TheButtonDisconnectsTheBroker) {
  connect();
  ASSERT_TRUE(h->state().conn.mqtt_connected);
  h->core.link_manager().connect_serial();
  EXPECT_FALSE(h->state().conn.mqtt_connected);
  EXPECT_FALSE(h->core.link_manager().mqtt()->active());
}

TEST_F(LinkMqtt, WrongPasswordIsAnOpenFailure) {
  LogTail log;
  connect("not-it");
  EXPECT_FALSE(h->state().conn.mqtt_connected);
  EXPECT_FALSE(h->core.link_manager().active());
  size_t n = 0;
  for (const auto& e : h->calls().entries()) {
    if (e.rfind("MainWindow.warning_box(Unable to open serial device\n\nPlease verify", 0) == 0) {
      ++n;
    }
  }
  EXPECT_EQ(n, 1u) << h->calls().text();
  EXPECT_EQ(log.text().find("not-it"), std::string::npos) << log.text();
  EXPECT_EQ(log.lines_with("Try connect").size(), 0u);
}

}  // namespace
