// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/http/tile_util.hpp"

#include <gio/gio.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/tovo_log.hpp"

namespace {
// Edge of the square web-mercator world; beyond it the row formula has no finite value.
constexpr double kMaxMercatorLat = 85.0511287798066;
}  // namespace

// The object has to live in a shared_ptr, because fetch_tile() calls shared_from_this().
std::shared_ptr<TileUtil> TileUtil::create() { return std::shared_ptr<TileUtil>(new TileUtil()); }

TileUtil::~TileUtil() = default;

void TileUtil::set_range(double minlat, double minlon, double maxlat, double maxlon) {
  minlat_ = minlat;
  minlon_ = minlon;
  maxlat_ = maxlat;
  maxlon_ = maxlon;
}

// Takes effect at the next build_table(); a minimum above the maximum gives an empty table.
void TileUtil::set_zooms(int minzoom, int maxzoom) {
  minzoom_ = minzoom;
  maxzoom_ = maxzoom;
}

// The id becomes a directory name below the user's cache, so it must be a single plain path
// component. On refusal the earlier address and directory stay in place.
bool TileUtil::set_misc(const std::string& source_id, const std::string& uri) {
  if (source_id.empty() || source_id == "." || source_id == ".." ||
      source_id.find('/') != std::string::npos) {
    TovoLog::message("Tile seeder: unusable map source id\n");
    return false;
  }
  uri_ = uri;
  gobj::Str dir{g_build_filename(g_get_user_cache_dir(), "champlain", source_id.c_str(), nullptr)};
  cachedir_ = dir.get();
  return true;
}

// Stores the moment after which a cached file counts as fresh: with 7, a file changed within the
// last week is skipped. Until this is called there is no cutoff and every tile is fetched.
void TileUtil::set_delta(unsigned days) {
  GDateTime* now = g_date_time_new_now_local();
  // Beyond the calendar's range every cached file counts as fresh.
  GDateTime* then = days > 3650000 ? nullptr : g_date_time_add_days(now, -static_cast<int>(days));
  dtime_ = then ? g_date_time_to_unix(then) : INT64_MIN;
  if (then) g_date_time_unref(then);
  g_date_time_unref(now);
}

// Either output may be null. Rows count from the north: at zoom 1, where the world is 2 by 2
// tiles, latitude 0 and longitude 0 give x 1 and y 1.
void TileUtil::ll2tile(int zoom, int* x, int* y, double lat, double lon) const {
  double n = std::ldexp(1.0, zoom);
  if (x) *x = static_cast<int>(std::floor((lon + 180.0) / 360.0 * n));
  if (!y) return;
  if (lat >= kMaxMercatorLat) {
    *y = 0;
  } else if (lat <= -kMaxMercatorLat) {
    *y = static_cast<int>(n) - 1;
  } else {
    double phi = lat * M_PI / 180.0;
    *y = static_cast<int>(
        std::floor(n * 0.5 * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI)));
  }
}

// Gives the tile's north-west corner: tile 1,1 at zoom 1 gives 0,0.
void TileUtil::tile2ll(int x, int y, int zoom, double* lat, double* lon) const {
  double n = std::ldexp(1.0, zoom);
  if (lat) *lat = std::atan(std::sinh(M_PI - 2.0 * M_PI * y / n)) * 180.0 / M_PI;
  if (lon) *lon = x / n * 360.0 - 180.0;
}

// Lists the tiles of each zoom, deepest first, and puts the cursor on the first one. It has to run
// after the setters and before start_seeding(), which walks this table.
TileUtil::TileStats TileUtil::build_table() {
  stats_ = {};
  ranges_.clear();
  for (int z = maxzoom_; z >= minzoom_; --z) {
    // The margin grows by one tile per level on each side: with a maximum of 10, level 8 is
    // widened by 2.
    int k = maxzoom_ - z;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The north-west corner has the lowest column and row, the south-east corner the highest.
    ll2tile(z, &x1, &y1, maxlat_, minlon_);
    ll2tile(z, &x2, &y2, minlat_, maxlon_);
    TileList r{z, x1 - k, x2 + k, y1 - k, y2 + k};
    ranges_.push_back(r);
    // Whole-world tables at deep zooms exceed the 32-bit counter: it stops at its top.
    uint64_t cols = static_cast<uint64_t>(int64_t{r.maxx} - r.minx + 1);
    uint64_t rows = static_cast<uint64_t>(int64_t{r.maxy} - r.miny + 1);
    uint64_t count = cols * rows;
    stats_.tiles = static_cast<uint32_t>(std::min<uint64_t>(stats_.tiles + count, UINT32_MAX));
  }
  pos_ = 0;
  tx_ = ranges_.empty() ? 0 : ranges_[0].minx;
  ty_ = ranges_.empty() ? 0 : ranges_[0].miny;
  done_ = false;
  return stats_;
}

void TileUtil::start_seeding() {
  // `self_` is set only while a request is pending.
  if (self_) {
    // A request is still in flight (after a stop): its answer carries seeding on, so only
    // one request is ever queued.
    done_ = ranges_.empty();
    emit_stats();
    return;
  }
  client_.reset(soup_session_new_with_options("max-conns-per-host", 8, nullptr));
  done_ = ranges_.empty();
  emit_stats();
  fetch_tile();
}

void TileUtil::emit_stats() {
  unshown_skips_ = false;
  show_stats_.emit(stats_);
}

// Does not cancel a pending request: its answer is still counted, and fetch_tile() then emits the
// done signal.
void TileUtil::stop() {
  done_ = true;
  emit_stats();
}

std::string TileUtil::tile_path(const std::string& cachedir, int z, int x, int y) {
  return cachedir + "/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) +
         ".png";
}

// Splits the address at '#' and replaces pieces that are exactly a known token. With z 3, x 5, y
// 2, "a/#Z#/#X#/#Y#.png" becomes "a/3/5/2.png".
std::string TileUtil::tile_url(const std::string& uri, int z, int x, int y) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = uri.find('#', start);
    std::string piece = uri.substr(start, end == std::string::npos ? end : end - start);
    if (piece == "Q") {
      // One base-4 digit per level, highest bit first: z 3, x 5 (101), y 2 (010) gives "121".
      for (int i = z - 1; i >= 0; --i)
        out += static_cast<char>('0' + ((x >> i) & 1) + 2 * ((y >> i) & 1));
    } else if (piece == "X") {
      out += std::to_string(x);
    } else if (piece == "Y") {
      out += std::to_string(y);
    } else if (piece == "Z") {
      out += std::to_string(z);
    } else if (piece == "TMSY") {
      // Counts rows from the south: 8 - 2 - 1 = 5 in the same example.
      out += std::to_string((int64_t{1} << z) - y - 1);
    } else {
      out += piece;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Moves down a column, then to the next column, then to the next zoom. After the last tile the
// cursor returns to the first, so another start begins afresh. The table must not be empty.
void TileUtil::advance() {
  const auto& r = ranges_[pos_];
  if (ty_ < r.maxy) {
    ++ty_;
  } else if (tx_ < r.maxx) {
    ++tx_;
    ty_ = r.miny;
  } else if (pos_ + 1 < ranges_.size()) {
    ++pos_;
    tx_ = ranges_[pos_].minx;
    ty_ = ranges_[pos_].miny;
  } else {
    pos_ = 0;
    tx_ = ranges_[0].minx;
    ty_ = ranges_[0].miny;
    done_ = true;
  }
}

// Loops over fresh tiles and returns once one request is queued or nothing is left; on_answer()
// calls it again, so tiles are fetched one after another.
void TileUtil::fetch_tile() {
  while (true) {
    if (done_ || ranges_.empty()) {
      // Tiles skipped since the last counters would otherwise never be shown.
      if (unshown_skips_) emit_stats();
      tile_done_.emit();
      return;
    }
    const auto& r = ranges_[pos_];
    int z = r.z, x = tx_, y = ty_;
    // Kept in a member because on_answer() writes to it; one request at a time means one path is
    // enough.
    file_ = tile_path(cachedir_, z, x, y);
    // The directory depends only on zoom and column, so it is made once, at the column's first
    // row.
    if (y == r.miny) {
      gobj::Str dir{g_path_get_dirname(file_.c_str())};
      g_mkdir_with_parents(dir.get(), 0755);
    }
    GStatBuf st;
    if (g_stat(file_.c_str(), &st) == 0 && dtime_ && st.st_mtime > *dtime_) {
      ++stats_.skip;
      unshown_skips_ = true;
      advance();
      continue;
    }
    std::string url = tile_url(uri_, z, x, y);
    // The cursor moves on before the request goes out, so a failed tile is not tried again in this
    // pass.
    advance();
    SoupMessage* msg = soup_message_new("GET", url.c_str());
    if (!msg) {
      // Not a usable address; the URL may hold a key, so it is not logged.
      TovoLog::message("Tile failure: invalid tile address\n");
      ++stats_.err;
      emit_stats();
      continue;
    }
    // The request carries a bare `this`; this reference keeps the object alive until the answer
    // comes.
    self_ = shared_from_this();
    // The session takes the message's reference.
    soup_session_queue_message(client_.get(), msg, &TileUtil::answer_cb, this);
    return;
  }
}

void TileUtil::answer_cb(_SoupSession*, _SoupMessage* msg, gpointer data) {
  static_cast<TileUtil*>(data)->on_answer(msg);
}

void TileUtil::on_answer(SoupMessage* msg) {
  // Keep this object alive to the end of the call; the last reference is dropped from an idle
  // so the HTTP client is never released inside its own callback.
  auto keep = std::move(self_);
  if (msg->status_code == SOUP_STATUS_OK) {
    ++stats_.dl;
    gobj::Ref<GFile> f{g_file_new_for_path(file_.c_str())};
    const char* data = msg->response_body ? msg->response_body->data : "";
    gsize len = msg->response_body ? msg->response_body->length : 0;
    g_file_replace_contents(f.get(), data, len, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr,
                            nullptr, nullptr);
  } else {
    TovoLog::message("Tile failure status %u\n", msg->status_code);
    ++stats_.err;
  }
  emit_stats();
  // Sets `self_` again when it queues another request.
  fetch_tile();
  // With no request following, `keep` may be the last reference, so it is handed to the idle.
  if (!self_) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; },
        new std::shared_ptr<TileUtil>(std::move(keep)),
        [](gpointer p) { delete static_cast<std::shared_ptr<TileUtil>*>(p); });
  }
}
