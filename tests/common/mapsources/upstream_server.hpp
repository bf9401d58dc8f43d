// SPDX-License-Identifier: GPL-3.0-or-later
// A tile and metadata server on loopback for the proxy tests. Tiles "/tiles/a<qk>.jpeg"
// answer "tile:<qk>" as image/jpeg (or the picture set for a map to draw), except quadkeys
// listed as missing (404) and the quadkey "slow", never used by a real tile; the metadata
// path answers the set reply.
#pragma once

#include <libsoup/soup.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "loop_thread.hpp"

class UpstreamServer {
 public:
  UpstreamServer();
  ~UpstreamServer();
  unsigned port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void set_metadata(std::string reply, unsigned status = 200);
  void set_missing(std::set<std::string> qks);
  // Every tile answers these bytes (an encoded picture) in place of its text.
  void set_tile_body(std::string body);
  std::vector<std::string> requests();

 private:
  static void handler(SoupServer*, SoupMessage* msg, const char* path, GHashTable*,
                      SoupClientContext*, gpointer self);
  LoopThread loop_;
  SoupServer* server_ = nullptr;
  unsigned port_ = 0;
  std::mutex mu_;
  std::string metadata_;
  unsigned metadata_status_ = 404;
  std::set<std::string> missing_;
  std::string tile_body_;
  std::vector<std::string> requests_;
};
