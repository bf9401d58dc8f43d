// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsources/soup_proxy.hpp"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include "base/gobj.hpp"
#include "base/text.hpp"

namespace {

// Answers local tile requests addressed by zoom, x and y from an upstream that addresses tiles by
// quadkey. create checks the template and splits it around the marker, listen_local opens the
// port, and handler_cb passes each request to handle, which reads the last three path pieces and
// picks the GET or HEAD branch. GET converts the numbers and fetches synchronously; HEAD looks
// only at the tile cache on disk. The cache id is read while a HEAD is answered, so set_cache_id
// has to be called before one can succeed.
constexpr const char* kServerName = "qk-proxy/1.0";

// The whole text as a non-negative decimal integer.
std::optional<int> decimal(std::string_view digits) {
  const auto v = text::parse_number<int>(digits);
  if (!v || *v < 0) return std::nullopt;
  return v;
}

// HTTP dates are English whatever the user's locale.
std::string http_date(gint64 unix_time) {
  static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  GDateTime* dt = g_date_time_new_from_unix_utc(unix_time);
  if (!dt) return {};
  // Only the numeric parts are formatted by GLib. For time 0 this gives "01 1970 00:00:00": the
  // first two characters are the day, and the text from index 3 follows the month name. Weekdays
  // count from 1 for Monday, so Thursday, 4, picks index 3.
  gobj::Str rest{g_date_time_format(dt, "%d %Y %H:%M:%S")};
  std::string day = rest ? std::string(rest.get(), 2) : "01";
  std::string tail = rest ? std::string(rest.get() + 3) : "";
  std::string out = std::string(days[g_date_time_get_day_of_week(dt) - 1]) + ", " + day + " " +
                    months[g_date_time_get_month(dt) - 1] + " " + tail + " UTC";
  g_date_time_unref(dt);
  return out;
}

}  // namespace

std::unique_ptr<SoupProxy> SoupProxy::create(const std::string& tmpl, std::string* error) {
  const auto parts = text::split(tmpl, '#');
  // A template "a#Q#b" gives the prefix "a" and the suffix "b"; a further "#" anywhere makes a
  // fourth piece and is refused.
  if (parts.size() != 3 || parts[1] != "Q") {
    if (error) *error = "Invalid quadkeys URI (" + tmpl + ")";
    return nullptr;
  }
  return std::unique_ptr<SoupProxy>(new SoupProxy(std::string(parts[0]), std::string(parts[2])));
}

SoupProxy::SoupProxy(std::string prefix, std::string suffix)
    : prefix_(std::move(prefix)), suffix_(std::move(suffix)) {
  server_ = soup_server_new(nullptr, nullptr);
  // The null path makes this the handler for every path. It receives a bare this, so the
  // destructor takes it off before anything else goes.
  soup_server_add_handler(server_, nullptr, &SoupProxy::handler_cb, this, nullptr);
  upstream_ = soup_session_new_with_options(SOUP_SESSION_TIMEOUT, 5u,
                                            SOUP_SESSION_MAX_CONNS_PER_HOST, 8, nullptr);
}

SoupProxy::~SoupProxy() {
  soup_server_remove_handler(server_, nullptr);
  soup_server_disconnect(server_);
  g_object_unref(server_);
  soup_session_abort(upstream_);
  g_object_unref(upstream_);
}

std::optional<unsigned> SoupProxy::listen_local(std::string* error) {
  gobj::Error err;
  if (!soup_server_listen_local(server_, 0, SoupServerListenOptions(0), err.out())) {
    if (error) *error = err.message("cannot listen");
    return std::nullopt;
  }
  GSList* uris = soup_server_get_uris(server_);
  unsigned port = 0;
  if (uris) port = soup_uri_get_port(static_cast<SoupURI*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(soup_uri_free));
  return port;
}

std::string SoupProxy::cache_root() {
  // The map library's file cache and the tile seeder use the user cache folder: a HEAD
  // must find the tiles they stored, also when XDG_CACHE_HOME moves that folder.
  gobj::Str p{g_build_filename(g_get_user_cache_dir(), "champlain", nullptr)};
  return p.get();
}

std::string SoupProxy::quadkey(int z, int x, int y) {
  // Goes from the highest bit to the lowest and forms each digit as the x bit plus twice the y
  // bit. Tile z 3, x 3 (011), y 5 (101) gives 2, 1 and 3, so "213". Bits at or above z are
  // ignored, so the caller has to check the range.
  std::string qk;
  for (int i = z - 1; i >= 0; i--) {
    qk.push_back(static_cast<char>('0' + ((x >> i) & 1) + 2 * ((y >> i) & 1)));
  }
  return qk;
}

void SoupProxy::handler_cb(SoupServer*, SoupMessage* msg, const char* path, GHashTable*,
                           SoupClientContext*, gpointer self) {
  static_cast<SoupProxy*>(self)->handle(msg, path);
}

void SoupProxy::handle(SoupMessage* msg, const char* path) {
  // Offline refuses HEAD as well as GET, even for a tile that is in the cache.
  if (offline_) {
    soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
    return;
  }
  soup_message_headers_append(msg->response_headers, "Server", kServerName);
  const auto parts = text::split(path ? path : "", '/');
  if (parts.size() < 3) {
    soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
    return;
  }
  // Counting from the end lets any leading folders pass: "/quadkey-proxy/3/3/5.png" gives "3", "3"
  // and "5.png".
  const std::string z(parts[parts.size() - 3]);
  const std::string x(parts[parts.size() - 2]);
  const std::string ycomp(parts[parts.size() - 1]);
  if (msg->method == SOUP_METHOD_HEAD) {
    handle_head(msg, z, x, ycomp);
  } else if (msg->method == SOUP_METHOD_GET) {
    handle_get(msg, z, x, ycomp);
  } else {
    soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
  }
}

void SoupProxy::handle_head(SoupMessage* msg, const std::string& z, const std::string& x,
                            const std::string& ycomp) {
  // Only digits reach the file name, so a request cannot leave the cache.
  bool ok = decimal(z) && decimal(x) && ycomp.size() > 4 &&
            ycomp.compare(ycomp.size() - 4, 4, ".png") == 0 &&
            decimal(std::string_view(ycomp).substr(0, ycomp.size() - 4));
  GStatBuf st;
  if (ok) {
    gobj::Str fn{g_build_filename(cache_root().c_str(), cache_id_.c_str(), z.c_str(), x.c_str(),
                                  ycomp.c_str(), nullptr)};
    // g_build_filename skips an empty element, so an empty cache id would make the path start at
    // the cache root itself; it counts as not found. The fields of st are read below only when
    // this whole test has succeeded.
    ok = !cache_id_.empty() && g_stat(fn.get(), &st) == 0 && S_ISREG(st.st_mode);
  }
  if (!ok) {
    soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
    return;
  }
  auto* h = msg->response_headers;
  soup_message_headers_append(h, "Content-Type", "image/png");
  soup_message_headers_append(h, "Accept-Ranges", "bytes");
  soup_message_headers_append(h, "Last-Modified", http_date(st.st_mtime).c_str());
  // The length of the cached file, though no body follows a HEAD answer.
  soup_message_headers_set_content_length(h, static_cast<goffset>(st.st_size));
  soup_message_set_status(msg, SOUP_STATUS_OK);
}

void SoupProxy::handle_get(SoupMessage* msg, const std::string& z, const std::string& x,
                           const std::string& ycomp) {
  auto zv = decimal(z);
  auto xv = decimal(x);
  // The text up to the first dot counts, so "5.png", "5.jpg" and "5" name the same tile here,
  // unlike in handle_head. The zoom is tested before the shifts below, and its limit of 30 keeps 1
  // << z within an int.
  auto yv = decimal(std::string_view(ycomp).substr(0, ycomp.find('.')));
  // Tile numbers beyond the zoom level's range name no tile.
  if (!zv || !xv || !yv || *zv > 30 || *xv >= (1 << *zv) || *yv >= (1 << *zv)) {
    soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
    return;
  }
  std::string url = prefix_ + quadkey(*zv, *xv, *yv) + suffix_;
  SoupMessage* up = soup_message_new(SOUP_METHOD_GET, url.c_str());
  if (!up) {
    soup_message_set_status(msg, SOUP_STATUS_MALFORMED);
    return;
  }
  guint status = soup_session_send_message(upstream_, up);
  if (status == SOUP_STATUS_OK) {
    soup_message_set_response(msg, "image/png", SOUP_MEMORY_COPY, up->response_body->data,
                              static_cast<gsize>(up->response_body->length));
    soup_message_set_status(msg, SOUP_STATUS_OK);
  } else {
    // Transport failures carry libsoup's own codes (below 100); a client needs a real
    // HTTP status, so those become 502.
    soup_message_set_status(msg, status >= 100 ? status : guint(SOUP_STATUS_BAD_GATEWAY));
  }
  g_object_unref(up);
}
