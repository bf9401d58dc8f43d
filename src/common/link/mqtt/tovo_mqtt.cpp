// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/mqtt/tovo_mqtt.hpp"

#include <glib.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

#include "base/check.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "link/mqtt/mosquitto_library.hpp"
#include "link/transport/uri_parser.hpp"

namespace {

// The client library's functions; only called once setup() has loaded them.
const mosquitto_library::Api& mq() { return *mosquitto_library::get(); }

// No client key is ever used, so there is never a key password to give.
int no_key_password(char*, int, int, void*) { return 0; }

// The first '?' of the path starts the query when the splitter kept it in the path,
// as it does when the query itself holds a '/' (a CA file path always does).
void split_query_from_path(std::string& path, std::optional<std::string>& query) {
  if (query) return;
  const auto mark = path.find('?');
  if (mark == std::string::npos) return;
  query = path.substr(mark + 1);
  path.resize(mark);
}

// The CA file a query names: the whole query "cafile=<path>", or one "cafile=<path>"
// among '&'-separated pairs. std::nullopt when the query names none; an empty string
// when it names the key without a path.
std::optional<std::string> cafile_of(std::string_view query) {
  constexpr std::string_view key = "cafile=";
  if (query.starts_with(key) && query.find('=', key.size()) == std::string_view::npos)
    return std::string(query.substr(key.size()));
  for (const std::string_view pair : text::split(query, '&')) {
    if (pair.starts_with(key)) return std::string(pair.substr(key.size()));
    if (pair == "cafile") return std::string();
  }
  return std::nullopt;
}

}  // namespace

struct TovoMQTT::Pending {
  enum class Kind { output, lost } kind = Kind::output;
  std::weak_ptr<TovoMQTT> self;
  unsigned session = 0;
  MqttOutput output;
};

TovoMQTT::TovoMQTT() = default;

TovoMQTT::~TovoMQTT() { teardown(); }

std::shared_ptr<TovoMQTT> TovoMQTT::create() { return std::shared_ptr<TovoMQTT>(new TovoMQTT()); }

std::string TovoMQTT::provider() { return "mosquitto"; }

bool TovoMQTT::is_mqtt_uri(std::string_view text) {
  for (std::string_view prefix : {"mqtt://", "ssl://", "mqtts://", "ws://", "wss://"})
    if (text.starts_with(prefix)) return true;
  return false;
}

std::optional<TovoMQTT::Endpoint> TovoMQTT::endpoint(std::string_view uri, std::string* error) {
  auto parts = uri_parser::parse(uri);
  if (!parts) {
    if (error) *error = "not a broker URI";
    return std::nullopt;
  }
  Endpoint ep;
  ep.host = parts->host.value_or("");
  ep.port = parts->port < 1 ? 1883 : parts->port;
  ep.user = parts->user;
  ep.pass = parts->pass;

  std::string path = parts->path.value_or("");
  split_query_from_path(path, parts->query);
  ep.topic = path.empty() ? std::string() : path.substr(1);

  if (parts->query) {
    ep.cafile = cafile_of(*parts->query);
    if (ep.cafile && ep.cafile->empty()) {
      // Connecting without the CA file asked for could send the password in the clear.
      if (error) *error = "the query names no CA file after \"cafile\"";
      return std::nullopt;
    }
  }
  const std::string scheme = parts->scheme.value_or("");
  ep.tls = ep.cafile.has_value() || scheme == "mqtts" || scheme == "ssl" || scheme == "wss";
  return ep;
}

bool TovoMQTT::fail(std::string* error, const std::string& reason, bool unable_to_connect) {
  if (unable_to_connect) TovoLog::message("Unable to connect.\n");
  TovoLog::message("MQTT %s: %s\n", target_.c_str(), reason.c_str());
  if (error) *error = reason;
  teardown();
  return false;
}

// Runs the network loop on the calling thread until `done` is set, the connection fails
// or the hand-shake time is up; the reason of a failure goes to `why`.
bool TovoMQTT::pump_until(const std::atomic<bool>& done, std::string& why) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(HANDSHAKE_TIMEOUT_S);
  while (!done.load()) {
    const int rc = mq().loop(client_, 100, 1);
    if (rc != MOSQ_ERR_SUCCESS) {
      if (done.load()) return true;
      why = rc == MOSQ_ERR_ERRNO ? g_strerror(errno) : mq().strerror(rc);
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      why = "no answer from the broker within " + std::to_string(HANDSHAKE_TIMEOUT_S) + " s";
      return false;
    }
  }
  return true;
}

bool TovoMQTT::setup(const std::string& uri, std::string* error) {
  teardown();
  // A new session must not start with the values, home or waypoints of the last one.
  parser_.reset();
  target_ = uri_parser::redact_password(uri);
  stopping_ = false;
  connack_ = false;
  connack_rc_ = -1;
  suback_ = false;
  sub_refused_ = false;

  std::string why;
  auto ep = endpoint(uri, &why);
  if (!ep) return fail(error, why, false);

  // The library is loaded on the first connection; without it the attempt fails with the
  // loader's reason like any other failure to connect.
  if (!mosquitto_library::get(&why)) return fail(error, why, true);
  mq().lib_init();
  library_ready_ = true;
  client_ = mq().create(nullptr, true, this);
  if (!client_) return fail(error, "cannot create a client", true);
  mq().threaded_set(client_, true);

  if (ep->user) {
    const int rc =
        mq().username_pw_set(client_, ep->user->c_str(), ep->pass ? ep->pass->c_str() : nullptr);
    if (rc != MOSQ_ERR_SUCCESS) return fail(error, mq().strerror(rc), true);
  }
  if (ep->cafile) {
    const int rc =
        mq().tls_set(client_, ep->cafile->c_str(), nullptr, nullptr, nullptr, no_key_password);
    if (rc != MOSQ_ERR_SUCCESS)
      return fail(error, "cannot use the CA file " + *ep->cafile + ": " + mq().strerror(rc), true);
  } else if (ep->tls) {
    // A TLS scheme without a CA file still gets TLS, checked against the system's CAs,
    // rather than a plain connection that would carry the password in the clear.
    const int rc = mq().int_option(client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    if (rc != MOSQ_ERR_SUCCESS) return fail(error, mq().strerror(rc), true);
  }

  mq().connect_callback_set(client_, &TovoMQTT::on_connect);
  mq().subscribe_callback_set(client_, &TovoMQTT::on_subscribe);
  mq().message_callback_set(client_, &TovoMQTT::on_message);

  int rc = mq().connect(client_, ep->host.c_str(), ep->port, 60);
  if (rc != MOSQ_ERR_SUCCESS) {
    const char* reason = rc == MOSQ_ERR_ERRNO ? g_strerror(errno) : mq().strerror(rc);
    return fail(error, reason, true);
  }
  // The login is only judged by the broker's answer; without waiting for it a refused
  // password would look like a working connection that never brings telemetry.
  if (!pump_until(connack_, why)) return fail(error, why, true);
  if (connack_rc_ != 0) return fail(error, mq().connack_string(connack_rc_), true);

  rc = mq().subscribe(client_, &sub_mid_, ep->topic.c_str(), 0);
  if (rc != MOSQ_ERR_SUCCESS)
    return fail(error, "cannot subscribe to \"" + ep->topic + "\": " + mq().strerror(rc), false);
  // The broker answers an unusable topic by refusing it or by dropping the connection.
  const bool answered = pump_until(suback_, why);
  if (!answered || sub_refused_)
    return fail(error,
                "the broker refused the subscription to \"" + ep->topic + "\"" +
                    (answered ? std::string() : ": " + why),
                false);

  // Before the thread starts, so that a connection lost at once is not masked.
  active_ = true;
  thread_ = std::thread(&TovoMQTT::run_loop, this);
  TovoLog::message("MQTT %s: subscribed to \"%s\"%s\n", target_.c_str(), ep->topic.c_str(),
                   ep->tls ? " over TLS" : "");
  return true;
}

bool TovoMQTT::mdisconnect() {
  active_ = false;
  teardown();
  return active_;
}

// Stops the loop thread and frees the client and the library; safe to repeat.
void TovoMQTT::teardown() {
  stopping_ = true;
  if (client_) mq().disconnect(client_);
  if (thread_.joinable()) thread_.join();
  // What the ended session still has queued for the main loop is dropped.
  ++session_;
  if (client_) {
    mq().destroy(client_);
    client_ = nullptr;
  }
  if (library_ready_) {
    mq().lib_cleanup();
    library_ready_ = false;
  }
}

void TovoMQTT::run_loop() {
  pthread_setname_np(pthread_self(), "mqtt");
  int rc;
  do {
    rc = mq().loop(client_, -1, 1);
  } while (rc == MOSQ_ERR_SUCCESS);
  if (stopping_) return;
  // Nothing reconnects; the user connects again. Until then the source must not pass
  // for active.
  active_ = false;
  const char* reason = rc == MOSQ_ERR_ERRNO ? g_strerror(errno) : mq().strerror(rc);
  TovoLog::message("MQTT %s: connection lost: %s\n", target_.c_str(), reason);
  auto* pending = new Pending;
  pending->kind = Pending::Kind::lost;
  post(pending);
}

void TovoMQTT::init() {
  // The loop thread owns the records while a session runs.
  TOVO_RETURN_IF_FAIL(!active());
  parser_.init();
}

void TovoMQTT::handle_mqtt(std::string_view payload) {
  for (auto& output : parser_.parse(payload)) {
    auto* pending = new Pending;
    pending->output = std::move(output);
    post(pending);
  }
}

void TovoMQTT::post(Pending* pending) {
  pending->self = weak_from_this();
  pending->session = session_.load();
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &TovoMQTT::dispatch_idle, pending,
                  [](void* data) { delete static_cast<Pending*>(data); });
}

int TovoMQTT::dispatch_idle(void* data) {
  auto* pending = static_cast<Pending*>(data);
  auto self = pending->self.lock();
  if (!self || pending->session != self->session_.load()) return G_SOURCE_REMOVE;
  if (pending->kind == Pending::Kind::lost) {
    self->signal_mqtt_lost_.emit();
    return G_SOURCE_REMOVE;
  }
  if (auto* frame = std::get_if<MqttFrame>(&pending->output)) {
    self->signal_mqtt_frame_.emit(frame->cmd, std::span<const uint8_t>(frame->raw), frame->len);
  } else if (auto* mission = std::get_if<MqttMission>(&pending->output)) {
    self->signal_mqtt_mission_.emit(std::span<const MSP_WP>(mission->items), mission->count);
  } else if (auto* name = std::get_if<MqttCraftName>(&pending->output)) {
    self->signal_mqtt_craft_name_.emit(name->name);
  }
  return G_SOURCE_REMOVE;
}

void TovoMQTT::on_connect(mosquitto*, void* self, int rc) {
  auto* me = static_cast<TovoMQTT*>(self);
  me->connack_rc_ = rc;
  me->connack_ = true;
}

void TovoMQTT::on_subscribe(mosquitto*, void* self, int mid, int count, const int* granted) {
  auto* me = static_cast<TovoMQTT*>(self);
  if (mid != me->sub_mid_) return;
  // A granted QoS of 0x80 is the broker's refusal.
  me->sub_refused_ = count < 1 || granted == nullptr || granted[0] > 2;
  me->suback_ = true;
}

void TovoMQTT::on_message(mosquitto*, void* self, const mosquitto_message* message) {
  if (message == nullptr || message->payloadlen <= 0 || message->payload == nullptr) return;
  // The payload is text: it ends at its first NUL byte, if any.
  std::string_view text(static_cast<const char*>(message->payload),
                        static_cast<std::size_t>(message->payloadlen));
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return;
  static_cast<TovoMQTT*>(self)->handle_mqtt(text);
}
