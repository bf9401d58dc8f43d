// SPDX-License-Identifier: GPL-3.0-or-later
// A tile server on loopback for the map tests: a PNG for every z/x/y (also under "/p/", as a
// spawned proxy program serves them), in two shades so the map's squares show, or in one
// colour of the test's choice. It answers on the main context of the thread that made it,
// and counts and logs the paths asked for.
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class TileServer {
 public:
  TileServer();
  // Every tile in one colour, 0xRRGGBBAA.
  explicit TileServer(uint32_t rgba);
  ~TileServer();
  TileServer(const TileServer&) = delete;
  TileServer& operator=(const TileServer&) = delete;

  unsigned port() const { return port_; }
  unsigned requests() const { return requests_; }
  const std::vector<std::string>& paths() const { return paths_; }
  // One tile's PNG bytes.
  const std::string& png(int shade = 0) const { return png_[shade]; }
  // The URL template of its tiles.
  std::string uri_format() const;
  // A map-sources file with one source of its tiles.
  std::string sources_json(const std::string& id, const std::string& name) const;

 private:
  static void handler(SoupServer*, SoupMessage* msg, const char* path, GHashTable*,
                      SoupClientContext*, gpointer self);
  SoupServer* server_ = nullptr;
  unsigned port_ = 0;
  unsigned requests_ = 0;
  std::string png_[2];
  std::vector<std::string> paths_;
};

}  // namespace testsupport
