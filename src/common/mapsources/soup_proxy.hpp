// SPDX-License-Identifier: GPL-3.0-or-later
// SoupProxy: the local HTTP server that lets the map library read quadkey-addressed
// aerial tiles as if they were addressed by zoom, x and y.
//
// A request ".../z/x/y.png" is turned into a quadkey and fetched from the upstream
// template (prefix + quadkey + suffix); HEAD answers from the tile cache. The fetch is
// synchronous with a 5 s limit, so the proxy serves one request at a time.
#pragma once

#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <string>

class SoupProxy {
 public:
  // Splits `tmpl` at "#": it must give exactly three pieces with "Q" in the middle.
  // Gives nullptr otherwise, with "Invalid quadkeys URI (<tmpl>)" in error (when given).
  static std::unique_ptr<SoupProxy> create(const std::string& tmpl, std::string* error = nullptr);
  ~SoupProxy();
  SoupProxy(const SoupProxy&) = delete;
  SoupProxy& operator=(const SoupProxy&) = delete;

  // Listens on loopback (IPv4 and IPv6) on a port the system picks; the port, or
  // nullopt, with the reason in error (when given), when listening failed.
  std::optional<unsigned> listen_local(std::string* error = nullptr);

  bool offline() const { return offline_; }
  void set_offline(bool off) { offline_ = off; }
  const std::string& prefix() const { return prefix_; }
  const std::string& suffix() const { return suffix_; }
  SoupServer* server() const { return server_; }

  // The source id whose cache folder HEAD requests look in.
  void set_cache_id(std::string id) { cache_id_ = std::move(id); }
  // The cache root: "champlain" in the user cache folder, where the map library keeps its
  // tiles ($XDG_CACHE_HOME, by default ".cache" in the home folder).
  static std::string cache_root();

  // Quadkey of tile (z, x, y); empty at zoom 0.
  static std::string quadkey(int z, int x, int y);

 private:
  SoupProxy(std::string prefix, std::string suffix);
  static void handler_cb(SoupServer* server, SoupMessage* msg, const char* path, GHashTable* query,
                         SoupClientContext* client, gpointer self);
  void handle(SoupMessage* msg, const char* path);
  void handle_head(SoupMessage* msg, const std::string& z, const std::string& x,
                   const std::string& ycomp);
  void handle_get(SoupMessage* msg, const std::string& z, const std::string& x,
                  const std::string& ycomp);

  std::string prefix_;
  std::string suffix_;
  std::string cache_id_;
  bool offline_ = false;
  SoupServer* server_ = nullptr;
  SoupSession* upstream_ = nullptr;
};
