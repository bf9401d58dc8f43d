// SPDX-License-Identifier: GPL-3.0-or-later
// A small HTTP server on 127.0.0.1 for the HTTP client tests: answers every request through
// a handler and records what it was asked. Runs on the test's main loop.
#pragma once

#include <glib.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct _SoupServer;

namespace httptest {

struct Request {
  std::string method;
  std::string path;
  std::string query;
  std::map<std::string, std::string> headers;
  std::string body;
};

struct Reply {
  unsigned status = 200;
  std::string body;
  std::string content_type = "application/json";
  // Held back until release(): replies that arrive late or out of order.
  bool hold = false;
};

class Server {
 public:
  using Handler = std::function<Reply(const Request&)>;
  explicit Server(Handler handler);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::string base() const;  // "http://127.0.0.1:<port>"
  unsigned port() const { return port_; }
  const std::vector<Request>& requests() const { return requests_; }
  // Replies held so far and not yet released.
  size_t held() const;
  // Sends the held reply of requests()[i]; false when that one is not held.
  bool release(size_t i);

 private:
  _SoupServer* server_ = nullptr;
  unsigned port_ = 0;
  Handler handler_;
  std::vector<Request> requests_;
  struct Held {
    size_t request = 0;
    void* msg = nullptr;  // the paused SoupMessage, referenced
    Reply reply;
  };
  std::vector<Held> held_;
};

// A loopback port where nothing listens.
unsigned refused_port();

}  // namespace httptest
