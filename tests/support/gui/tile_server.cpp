// SPDX-License-Identifier: GPL-3.0-or-later
#include "tile_server.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>

#include "base/gobj.hpp"

namespace testsupport {

// Draws two 256-pixel PNG tiles up front, then serves them from a loopback server on a port the
// system picks. The 0 passed on here stands for "no colour chosen" and selects the two default
// shades. uri_format() and sources_json() build their text on that port, while handler() logs each
// request and picks a stored image from the path.
TileServer::TileServer() : TileServer(0) {}

TileServer::TileServer(uint32_t rgba) {
  for (int i = 0; i < 2; ++i) {
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 256, 256);
    // With a non-zero rgba both images come out alike; the pixbuf has no alpha channel, so the
    // lowest byte does not show.
    gdk_pixbuf_fill(pb, rgba ? rgba : i ? 0xd8e8d0ff : 0xc8dcc0ff);
    gchar* buf = nullptr;
    gsize len = 0;
    gdk_pixbuf_save_to_buffer(pb, &buf, &len, "png", nullptr, nullptr);
    // The length is passed because PNG data contains zero bytes.
    png_[i].assign(buf, len);
    g_free(buf);
    g_object_unref(pb);
  }
  server_ = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(server_, nullptr, &TileServer::handler, this, nullptr);
  gobj::Error err;
  // Port 0 lets the system choose, so the real one is read back below; a failed listen leaves
  // port_ at 0.
  if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, err.out())) return;
  GSList* uris = soup_server_get_uris(server_);
  port_ = soup_uri_get_port(static_cast<SoupURI*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(soup_uri_free));
}

TileServer::~TileServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::string TileServer::uri_format() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/#Z#/#X#/#Y#.png";
}

std::string TileServer::sources_json(const std::string& id, const std::string& name) const {
  return R"({"sources": [{"id": ")" + id + R"(", "name": ")" + name +
         R"(", "license": "test", "license_uri": "http://127.0.0.1/", "min_zoom": 0,
   "max_zoom": 19, "tile_size": 256, "uri_format": ")" +
         uri_format() + "\"}]}\n";
}

void TileServer::handler(SoupServer*, SoupMessage* msg, const char* path, GHashTable*,
                         SoupClientContext*, gpointer self) {
  auto* s = static_cast<TileServer*>(self);
  // Counted and logged before the path is parsed, so requests answered with 404 are included.
  ++s->requests_;
  s->paths_.emplace_back(path);
  int z = 0, x = 0, y = 0;
  // Skips two characters so the slash stays: "/p/3/4/5.png" becomes "/3/4/5.png".
  const char* p = g_str_has_prefix(path, "/p/") ? path + 2 : path;
  if (std::sscanf(p, "/%d/%d/%d.png", &z, &x, &y) != 3) {
    soup_message_set_status(msg, SOUP_STATUS_NOT_FOUND);
    return;
  }
  // Neighbouring tiles differ in the parity of x + y, which gives a checkerboard: x=4, y=5 takes
  // image 1.
  const std::string& png = s->png_[(x + y) & 1];
  soup_message_set_response(msg, "image/png", SOUP_MEMORY_COPY, png.data(), png.size());
  soup_message_set_status(msg, SOUP_STATUS_OK);
}

}  // namespace testsupport
