// SPDX-License-Identifier: GPL-3.0-or-later
// MosquittoBroker: a private mosquitto broker for the tests, on free loopback ports.
//
// It lives in a temporary folder with a generated configuration: one plain listener and
// one TLS listener (a self-signed certificate for localhost and 127.0.0.1, made with
// openssl, which is also the CA file clients trust), and a password file made with
// mosquitto_passwd; anonymous clients are refused. publish() sends messages in order
// through the plain listener with libmosquitto and waits until the broker has them.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "test_support.hpp"

class MosquittoBroker {
 public:
  static constexpr const char* USER = "craft";
  static constexpr const char* PASSWORD = "s3cret";

  MosquittoBroker();  // writes the files and starts the broker; check running()
  ~MosquittoBroker();
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  bool start();  // again after stop(), on the same ports
  void stop();   // SIGTERM, then waits for the process
  bool running() const { return pid_ > 0; }

  int port() const { return port_; }
  int tls_port() const { return tls_port_; }
  const std::string& cafile() const { return cert_; }
  std::string log() const;

  // "<scheme>://craft:s3cret@<host>:<port>/<topic>"
  std::string uri(const std::string& scheme, const std::string& host, int port,
                  const std::string& topic, const std::string& password = PASSWORD) const;

  bool publish(const std::string& topic, const std::vector<std::string>& payloads);

 private:
  testsupport::TempDir dir_;
  std::string conf_, cert_, key_, passwd_;
  int port_ = 0;
  int tls_port_ = 0;
  pid_t pid_ = -1;
};
