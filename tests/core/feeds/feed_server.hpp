// SPDX-License-Identifier: GPL-3.0-or-later
// FeedServer: a TCP receiver on a free loopback port for the feed readers' tests.
//
// Its thread accepts connections one after another and plays the script to each: every
// step writes its bytes, then waits its pause. After the script the connection is closed,
// or with `hold` kept open until the client closes it or the server stops. It records what
// clients write, and counts the connections and the ones the client closed first.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FeedServer {
 public:
  struct Step {
    std::string bytes;
    int pause_ms = 0;
  };

  // AF_INET listens on 127.0.0.1, AF_INET6 on ::1; check listening().
  explicit FeedServer(std::vector<Step> script, bool hold = false, int family = AF_INET);
  ~FeedServer();
  FeedServer(const FeedServer&) = delete;
  FeedServer& operator=(const FeedServer&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  int port() const { return port_; }
  int accepted() const { return accepted_; }
  int closed_by_client() const { return closed_by_client_; }
  // What the clients wrote, all connections together.
  std::string received() const;

 private:
  void run();
  void serve(int fd);

  std::vector<Step> script_;
  bool hold_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> closed_by_client_{0};
  mutable std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

// A loopback port nothing listens on (bound and released again).
int unused_loopback_port();
