// SPDX-License-Identifier: GPL-3.0-or-later
// Seeds the map tile cache: downloads the tiles of one map source for a latitude/longitude
// box over a range of zoom levels into the map library's file cache, one request at a
// time on the main loop, skipping tiles cached more recently than a given age.
#pragma once

#include <glib.h>
#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/gobj.hpp"

struct _SoupSession;
struct _SoupMessage;

class TileUtil : public std::enable_shared_from_this<TileUtil> {
 public:
  // The tile range of one zoom level; bounds inclusive.
  struct TileList {
    int32_t z = 0;
    int32_t minx = 0;
    int32_t maxx = 0;
    int32_t miny = 0;
    int32_t maxy = 0;
  };

  struct TileStats {
    uint32_t tiles = 0;
    uint32_t skip = 0;
    uint32_t dl = 0;
    uint32_t err = 0;
  };

  static std::shared_ptr<TileUtil> create();
  ~TileUtil();
  TileUtil(const TileUtil&) = delete;
  TileUtil& operator=(const TileUtil&) = delete;

  void set_range(double minlat, double minlon, double maxlat, double maxlon);
  void set_zooms(int minzoom, int maxzoom);
  // The cache folder is <user cache>/champlain/<source_id>. An id that is empty or would
  // leave that folder ("/", ".", "..") is refused: false, nothing changed.
  bool set_misc(const std::string& source_id, const std::string& uri);
  void set_delta(unsigned days);
  TileStats build_table();
  void start_seeding();
  void stop();

  void ll2tile(int zoom, int* x, int* y, double lat, double lon) const;
  void tile2ll(int x, int y, int zoom, double* lat, double* lon) const;

  // The URL of one tile from a template whose pieces between '#' are Q, X, Y, Z or TMSY.
  static std::string tile_url(const std::string& uri, int z, int x, int y);
  // Cache file of a tile below `cachedir`: z/x/y.png.
  static std::string tile_path(const std::string& cachedir, int z, int x, int y);

  const std::string& cachedir() const { return cachedir_; }
  const std::vector<TileList>& ranges() const { return ranges_; }
  const TileStats& stats() const { return stats_; }
  bool done() const { return done_; }

  sigc::signal<void(TileStats)>& signal_show_stats() { return show_stats_; }
  sigc::signal<void()>& signal_tile_done() { return tile_done_; }

 private:
  TileUtil() = default;
  void fetch_tile();
  void emit_stats();
  void advance();
  void on_answer(_SoupMessage* msg);
  static void answer_cb(_SoupSession* session, _SoupMessage* msg, gpointer data);

  double maxlat_ = 0, minlat_ = 0, minlon_ = 0, maxlon_ = 0;
  int minzoom_ = 0, maxzoom_ = 0;
  std::string uri_;
  size_t pos_ = 0;
  int tx_ = 0, ty_ = 0;
  std::optional<int64_t> dtime_;  // unix seconds; files modified after it are fresh
  bool done_ = false;
  bool unshown_skips_ = false;
  std::string file_;
  std::vector<TileList> ranges_;
  std::string cachedir_;
  gobj::Ref<_SoupSession> client_;
  TileStats stats_;
  std::shared_ptr<TileUtil> self_;  // held while a request is in flight
  sigc::signal<void(TileStats)> show_stats_;
  sigc::signal<void()> tile_done_;
};
