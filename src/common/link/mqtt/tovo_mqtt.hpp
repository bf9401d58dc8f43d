// SPDX-License-Identifier: GPL-3.0-or-later
// TovoMQTT: telemetry that a craft publishes on an MQTT broker, standing in for a link.
//
// setup() connects to the broker a URI names, waits for the broker to accept the login
// and the subscription, and starts the network loop on the thread "mqtt". Each message
// goes through an MqttPayloadParser on that thread; every frame, mission and craft name
// it yields is queued to the main loop as an idle callback at the default idle priority
// (200) that owns a copy of its data, so the signals below are emitted on the main loop
// in the order the parser produced them. The source only receives: it never publishes.
//
// Objects are made with create() and shared; the loop thread holds no reference, and the
// destructor stops it, so pending callbacks of a destroyed object are simply dropped.
#pragma once

#include <sigc++/sigc++.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "link/mqtt/mqtt_payload_parser.hpp"
#include "link/protocol/msp_cmds.hpp"
#include "link/protocol/msp_records.hpp"

struct mosquitto;
struct mosquitto_message;

class TovoMQTT : public std::enable_shared_from_this<TovoMQTT> {
 public:
  // What setup() takes from a broker URI.
  struct Endpoint {
    std::string host;
    int port = 1883;
    std::optional<std::string> user;
    std::optional<std::string> pass;
    std::string topic;
    std::optional<std::string> cafile;  // TLS with this CA file only
    bool tls = false;                   // TLS, with the system CA store when no cafile
  };

  // Seconds setup() waits for the broker to accept the login and the subscription.
  static constexpr int HANDSHAKE_TIMEOUT_S = 10;

  // A new source; whoever connects it to the program holds it.
  static std::shared_ptr<TovoMQTT> create();
  // The MQTT library in use, for the start-up log.
  static std::string provider();
  // True for the device strings that name a broker rather than a link.
  static bool is_mqtt_uri(std::string_view text);
  // Host, port, login, topic and TLS choice of a broker URI; std::nullopt with a reason
  // in `error` when the URI cannot be used.
  static std::optional<Endpoint> endpoint(std::string_view uri, std::string* error = nullptr);

  ~TovoMQTT();
  TovoMQTT(const TovoMQTT&) = delete;
  TovoMQTT& operator=(const TovoMQTT&) = delete;

  // Connects, subscribes and starts the loop thread, ending any earlier session first and
  // starting from a fresh parser. False, with a reason in `error`, when any step fails;
  // nothing is left running then. Main loop only.
  bool setup(const std::string& uri, std::string* error = nullptr);
  // Leaves the broker and waits for the loop thread; returns active(), which is then
  // false. Main loop only; harmless when not connected.
  bool mdisconnect();
  // True from a successful setup() until mdisconnect() or the loss of the broker.
  bool active() const { return active_.load(); }

  // Parses one message and queues what it yields; the loop thread calls it for every
  // message with a non-empty payload.
  void handle_mqtt(std::string_view payload);
  // Zeroes the telemetry records (see MqttPayloadParser::init). Not while connected.
  void init();

  // One synthesised LTM frame: its code, the frame buffer (32 bytes, 2 for the q frame)
  // and the payload length.
  sigc::signal<void(MSPCmds, std::span<const uint8_t>, std::size_t)>& signal_mqtt_frame() {
    return signal_mqtt_frame_;
  }
  // The waypoint table (255 entries, entry n-1 is waypoint n) and the waypoint count.
  sigc::signal<void(std::span<const MSP_WP>, int)>& signal_mqtt_mission() {
    return signal_mqtt_mission_;
  }
  sigc::signal<void(const std::string&)>& signal_mqtt_craft_name() {
    return signal_mqtt_craft_name_;
  }
  // The broker connection ended without mdisconnect(); active() is already false.
  sigc::signal<void()>& signal_mqtt_lost() { return signal_mqtt_lost_; }

 private:
  struct Pending;

  TovoMQTT();

  bool fail(std::string* error, const std::string& reason, bool unable_to_connect);
  bool pump_until(const std::atomic<bool>& done, std::string& why);
  void teardown();
  void run_loop();
  void post(Pending* pending);

  static int dispatch_idle(void* data);
  static void on_connect(mosquitto* client, void* self, int rc);
  static void on_subscribe(mosquitto* client, void* self, int mid, int count, const int* granted);
  static void on_message(mosquitto* client, void* self, const mosquitto_message* message);

  MqttPayloadParser parser_;
  mosquitto* client_ = nullptr;
  bool library_ready_ = false;
  std::thread thread_;
  std::string target_;  // the URI without its password, for log lines
  std::atomic<bool> active_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<unsigned> session_{0};
  std::atomic<bool> connack_{false};
  std::atomic<int> connack_rc_{-1};
  std::atomic<bool> suback_{false};
  std::atomic<bool> sub_refused_{false};
  int sub_mid_ = 0;

  sigc::signal<void(MSPCmds, std::span<const uint8_t>, std::size_t)> signal_mqtt_frame_;
  sigc::signal<void(std::span<const MSP_WP>, int)> signal_mqtt_mission_;
  sigc::signal<void(const std::string&)> signal_mqtt_craft_name_;
  sigc::signal<void()> signal_mqtt_lost_;
};
