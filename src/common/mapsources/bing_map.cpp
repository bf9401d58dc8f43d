// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsources/bing_map.hpp"

#include <glib/gstdio.h>
#include <json-glib/json-glib.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "base/gobj.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"

namespace {

std::string env(const char* name) {
  const char* v = g_getenv(name);
  return v ? v : "";
}

JsonArray* array_member(JsonObject* o, const char* name) {
  JsonNode* n = o ? json_object_get_member(o, name) : nullptr;
  return n && JSON_NODE_HOLDS_ARRAY(n) ? json_node_get_array(n) : nullptr;
}

JsonObject* object_at(JsonArray* a, guint i) {
  JsonNode* n = json_array_get_element(a, i);
  return n && JSON_NODE_HOLDS_OBJECT(n) ? json_node_get_object(n) : nullptr;
}

double number_member(JsonObject* o, const char* name, double dflt) {
  JsonNode* n = json_object_get_member(o, name);
  if (!n || JSON_NODE_TYPE(n) != JSON_NODE_VALUE) return dflt;
  GType t = json_node_get_value_type(n);
  if (t == G_TYPE_INT64) return static_cast<double>(json_node_get_int(n));
  if (t == G_TYPE_DOUBLE) return json_node_get_double(n);
  return dflt;
}

std::string string_member(JsonObject* o, const char* name) {
  JsonNode* n = json_object_get_member(o, name);
  if (!n || JSON_NODE_TYPE(n) != JSON_NODE_VALUE || json_node_get_value_type(n) != G_TYPE_STRING)
    return {};
  return json_node_get_string(n);
}

// The metadata reply's text, empty unless the service answered 200.
std::string fetch_metadata() {
  std::string host = env("TOVO_IMAGERY_METADATA_HOST");
  if (host.empty()) return {};
  std::string base = host.find("://") == std::string::npos ? "https://" + host : host;
  std::string key;
  std::string key64 = env("TOVO_IMAGERY_KEY");
  if (!key64.empty()) key = text::base64_decode_lenient(key64);
  std::string url =
      base + "/REST/V1/Imagery/Metadata/Aerial/0,0?zl=1&include=ImageryProviders&key=" + key;
  SoupMessage* msg = soup_message_new(SOUP_METHOD_GET, url.c_str());
  if (!msg) return {};
  gobj::Ref<SoupSession> session{soup_session_new()};
  std::string body;
  if (soup_session_send_message(session.get(), msg) == SOUP_STATUS_OK && msg->response_body)
    body.assign(msg->response_body->data, static_cast<size_t>(msg->response_body->length));
  g_object_unref(msg);
  return body;
}

}  // namespace

namespace bing_map {

MapSource builtin_source() {
  MapSource ms;
  ms.id = "BingProxy";
  ms.name = "Bing Proxy";
  ms.min_zoom = 0;
  ms.max_zoom = 19;
  ms.tile_size = 256;
  ms.projection = 0;
  ms.license = "Imagery (c) Bing Maps and its providers";
  ms.license_uri = env("TOVO_AERIAL_LICENSE_URI");
  return ms;
}

std::string blast_path() {
  gobj::Str p{g_build_filename(g_get_user_config_dir(), "tovo", ".blast", nullptr)};
  return p.get();
}

std::optional<std::string> read_blast() {
  std::ifstream in(blast_path(), std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  return line;
}

bool write_blast(const std::string& tmpl, std::string* error) {
  std::string path = blast_path();
  gobj::Str dir{g_path_get_dirname(path.c_str())};
  g_mkdir_with_parents(dir.get(), 0755);
  FILE* f = g_fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(tmpl.data(), 1, tmpl.size(), f) == tmpl.size();
  const int err = errno;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok && error) *error = path + ": " + g_strerror(err ? err : EIO);
  return ok;
}

std::optional<std::string> builtin_template() {
  std::string host = env("TOVO_AERIAL_TILE_HOST");
  if (host.empty()) return std::nullopt;
  return "http://" + host + "/tiles/a#Q#.jpeg?g=6187";
}

std::string template_from_image_url(const std::string& url) {
  auto parts = text::split(url, '/');
  if (parts.size() < 5 || parts[4].size() < 2) return {};
  const std::string tile =
      std::string(parts[4].substr(0, 1)) + "#Q#" + std::string(parts[4].substr(2));
  parts[4] = tile;
  return text::join(parts, "/");
}

bool parse_json(const std::string& text, MapSource& ms, std::string& image_url,
                std::string* error) {
  gobj::Ref<JsonParser> parser{json_parser_new()};
  gobj::Error err;
  if (!json_parser_load_from_data(parser.get(), text.data(), static_cast<gssize>(text.size()),
                                  err.out())) {
    if (error) *error = err.message("?");
    return false;
  }
  JsonNode* root = json_parser_get_root(parser.get());
  JsonObject* ro = root && JSON_NODE_HOLDS_OBJECT(root) ? json_node_get_object(root) : nullptr;
  double zmin = 999, zmax = -1;
  int width = 0;
  std::string attrib;
  if (JsonArray* sets = array_member(ro, "resourceSets")) {
    for (guint i = 0; i < json_array_get_length(sets); i++) {
      JsonArray* res = array_member(object_at(sets, i), "resources");
      if (!res) continue;
      for (guint j = 0; j < json_array_get_length(res); j++) {
        JsonObject* r = object_at(res, j);
        if (!r) continue;
        if (json_object_has_member(r, "imageUrl")) image_url = string_member(r, "imageUrl");
        if (json_object_has_member(r, "imageWidth"))
          width = static_cast<int>(number_member(r, "imageWidth", 0));
        JsonArray* provs = array_member(r, "imageryProviders");
        for (guint k = 0; provs && k < json_array_get_length(provs); k++) {
          JsonObject* p = object_at(provs, k);
          JsonArray* areas = array_member(p, "coverageAreas");
          double s = 999, w = 999, n = -999, e = -999;
          for (guint a = 0; areas && a < json_array_get_length(areas); a++) {
            JsonObject* ca = object_at(areas, a);
            if (!ca) continue;
            zmin = std::min(zmin, number_member(ca, "zoomMin", 999));
            zmax = std::max(zmax, number_member(ca, "zoomMax", -1));
            JsonArray* bb = array_member(ca, "bbox");
            if (bb && json_array_get_length(bb) >= 4) {
              auto at = [bb](guint idx) {
                JsonNode* nd = json_array_get_element(bb, idx);
                return JSON_NODE_TYPE(nd) == JSON_NODE_VALUE ? json_node_get_double(nd) : 0.0;
              };
              s = std::min(s, at(0));
              w = std::min(w, at(1));
              n = std::max(n, at(2));
              e = std::max(e, at(3));
            }
          }
          if (e - w > 359 && n - s > 179) attrib += string_member(p, "attribution") + ", ";
        }
      }
    }
  }
  ms.license = attrib.size() >= 2 ? attrib.substr(0, attrib.size() - 2) : "";
  // A reply without coverage areas or tile width keeps the built-in values.
  if (zmin < 999 && zmax >= 0) {
    ms.min_zoom = std::max(0, static_cast<int>(zmin) - 1);
    ms.max_zoom = std::min(19, static_cast<int>(zmax) - 1);
  }
  if (width > 0) ms.tile_size = width;
  return true;
}

Result get_source() {
  Result r;
  r.source = builtin_source();
  std::string image_url;
  std::string reply = fetch_metadata();
  if (!reply.empty()) {
    std::string error;
    r.parsed = parse_json(reply, r.source, image_url, &error);
    if (!r.parsed) TovoLog::message("bing parser %s\n", error.c_str());
  }
  // An image URL too short to hold a tile name is treated like no URL.
  std::string t = image_url.empty() ? "" : template_from_image_url(image_url);
  if (!t.empty()) {
    r.tmpl = t;
    write_blast(t);
  } else if (auto b = read_blast()) {
    if (!b->empty()) r.tmpl = *b;
  } else {
    r.tmpl = builtin_template();
  }
  return r;
}

}  // namespace bing_map
