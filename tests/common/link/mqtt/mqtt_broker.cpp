// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_broker.hpp"

#include <arpa/inet.h>
#include <glib.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Runs a real mosquitto process for the tests and feeds it messages. The constructor picks two
// ports, writes the certificate, password file and configuration, then calls start(), so a later
// stop() and start() reuse the same files and ports. start() launches the process and polls both
// listeners, while pid_ above 0 marks a child that stop() has to end. publish() acts as an
// ordinary client on the plain port.
int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zero initialisation leaves sin_port at 0, which asks the kernel to pick an unused port;
  // getsockname() then reads the choice back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("no free loopback port");
  close(fd);
  return ntohs(addr.sin_port);
}

// A completed TCP connect is enough here. No MQTT or TLS handshake is tried, so the same check
// serves both listeners.
bool accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

void must(const testsupport::ProcessResult& r, const char* what) {
  if (r.status != 0) throw std::runtime_error(std::string(what) + " failed: " + r.err);
}

}  // namespace

MosquittoBroker::MosquittoBroker() {
  conf_ = dir_.file("mosquitto.conf");
  cert_ = dir_.file("server.pem");
  key_ = dir_.file("server.key");
  passwd_ = dir_.file("passwd");
  port_ = free_port();
  // The first probe socket is already closed, so the kernel may hand out the same number again;
  // draw until the two listeners differ.
  do tls_port_ = free_port();
  while (tls_port_ == port_);

  // -nodes leaves the key without a passphrase, so the broker can load it unattended. The
  // alternative names cover both ways a test may write the host.
  must(testsupport::run_process({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                 "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key_, "-out",
                                 cert_, "-days", "2", "-subj", "/CN=localhost", "-addext",
                                 "subjectAltName=DNS:localhost,IP:127.0.0.1"}),
       "openssl");
  must(testsupport::run_process({"mosquitto_passwd", "-c", "-b", passwd_, USER, PASSWORD}),
       "mosquitto_passwd");

  const passwd* me = getpwuid(getuid());
  std::string conf;
  // With this off, the password file and the ban on anonymous clients apply to both listeners.
  conf += "per_listener_settings false\n";
  conf += "allow_anonymous false\n";
  conf += "password_file " + passwd_ + "\n";
  conf += "persistence false\n";
  conf += "log_dest file " + dir_.file("broker.log") + "\n";
  conf += "log_type all\n";
  // Started as root the broker would switch to its own user, which cannot read this folder.
  if (me) conf += std::string("user ") + me->pw_name + "\n";
  conf += "listener " + std::to_string(port_) + " 127.0.0.1\n";
  conf += "listener " + std::to_string(tls_port_) + " 127.0.0.1\n";
  // certfile and keyfile belong to the listener line above them, so they must follow the second
  // one; the first stays plain.
  conf += "certfile " + cert_ + "\n";
  conf += "keyfile " + key_ + "\n";
  testsupport::write_file(conf_, conf);
  start();
}

MosquittoBroker::~MosquittoBroker() { stop(); }

bool MosquittoBroker::start() {
  if (pid_ > 0) return true;
  const char* argv[] = {"/usr/sbin/mosquitto", "-c", conf_.c_str(), nullptr};
  GPid pid = 0;
  if (!g_spawn_async(
          nullptr, const_cast<char**>(argv), nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                   G_SPAWN_STDERR_TO_DEV_NULL),
          nullptr, nullptr, &pid, nullptr))
    return false;
  // G_SPAWN_DO_NOT_REAP_CHILD leaves reaping to this class, which is why waitpid() works in the
  // loop below and in stop().
  pid_ = pid;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (accepts(port_) && accepts(tls_port_)) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // it gave up
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

// Does nothing without a child, so the destructor may follow an explicit stop(). Waiting for the
// exit frees the ports for the next start().
void MosquittoBroker::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string MosquittoBroker::log() const { return testsupport::read_file(dir_.file("broker.log")); }

std::string MosquittoBroker::uri(const std::string& scheme, const std::string& host, int port,
                                 const std::string& topic, const std::string& password) const {
  return scheme + "://" + USER + ":" + password + "@" + host + ":" + std::to_string(port) + "/" +
         topic;
}

bool MosquittoBroker::publish(const std::string& topic, const std::vector<std::string>& payloads) {
  mosquitto_lib_init();
  int acked = 0;
  // &acked is the user data that the publish callback receives as n. For QoS 1 that callback fires
  // on the broker's acknowledgement.
  mosquitto* client = mosquitto_new(nullptr, true, &acked);
  bool ok = client && mosquitto_username_pw_set(client, USER, PASSWORD) == MOSQ_ERR_SUCCESS;
  mosquitto_publish_callback_set(client, [](mosquitto*, void* n, int) { ++*static_cast<int*>(n); });
  ok = ok && mosquitto_connect(client, "127.0.0.1", port_, 30) == MOSQ_ERR_SUCCESS;
  for (const auto& p : payloads) {
    if (!ok) break;
    // QoS 1 and one connection: the broker acknowledges each, in order.
    ok = mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(p.size()), p.data(), 1,
                           false) == MOSQ_ERR_SUCCESS;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The callback runs inside mosquitto_loop(), on this thread, so a plain int can count. On a
  // timeout acked stays short and the result is false.
  while (ok && acked < static_cast<int>(payloads.size()) && std::chrono::steady_clock::now() < end)
    ok = mosquitto_loop(client, 50, 1) == MOSQ_ERR_SUCCESS;
  ok = ok && acked == static_cast<int>(payloads.size());
  if (client) {
    mosquitto_disconnect(client);
    mosquitto_destroy(client);
  }
  mosquitto_lib_cleanup();
  return ok;
}
