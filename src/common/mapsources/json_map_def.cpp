// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsources/json_map_def.hpp"

#include <glib-unix.h>
#include <json-glib/json-glib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/check.hpp"
#include "base/gobj.hpp"
#include "base/tovo_log.hpp"
#include "mapsources/bing_map.hpp"
#include "mapsources/soup_proxy.hpp"

namespace {

// Collects the tile sources a map can offer, each with a URL template the map library can fetch
// from. read_json_sources starts the local quadkey proxy for the aerial source and then appends
// what read_file_sources finds in the user's file. A record with a "spawn" command goes through
// spawn_proxy, which starts the program, waits for its port line and lets the port replace the
// record's URL. Started programs stay in a shared pid list, which the child watches shorten and
// killall signals.
std::string member_string(JsonObject* o, const char* name) {
  JsonNode* n = json_object_get_member(o, name);
  if (!n || JSON_NODE_TYPE(n) != JSON_NODE_VALUE || json_node_get_value_type(n) != G_TYPE_STRING)
    return {};
  const char* s = json_node_get_string(n);
  return s ? s : "";
}

// A fractional number loses its fraction, so 18.7 reads as 18; a missing member or a value of
// another kind, such as the string "18", reads as 0.
int member_int(JsonObject* o, const char* name) {
  JsonNode* n = json_object_get_member(o, name);
  if (!n || JSON_NODE_TYPE(n) != JSON_NODE_VALUE) return 0;
  GType t = json_node_get_value_type(n);
  if (t != G_TYPE_INT64 && t != G_TYPE_DOUBLE) return 0;
  return static_cast<int>(json_node_get_int(n));
}

// Reads one line from `fd` within `timeout_ms`. The line without its end; `eof` tells
// whether the stream ended first. False on a read error.
bool read_first_line(int fd, int timeout_ms, std::string& line, bool& eof) {
  line.clear();
  eof = false;
  // The deadline is fixed once on the monotonic clock, so neither interrupted polls nor a program
  // that trickles out single bytes can stretch the total wait.
  gint64 deadline = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
  for (;;) {
    gint64 left = (deadline - g_get_monotonic_time()) / 1000;
    if (left <= 0) return true;  // no line in time: as if none was written
    struct pollfd pfd = {fd, POLLIN, 0};
    int r = poll(&pfd, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    char c;
    // One byte at a time after a successful poll keeps this read from blocking on a descriptor
    // that is still in blocking mode, and leaves everything after the line end in the pipe.
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      eof = true;
      return true;
    }
    if (c == '\n') return true;
    // A port line is short; a program that never ends its line cannot grow it unbounded.
    if (line.size() < 1024) line.push_back(c);
  }
}

}  // namespace

JsonMapDef::JsonMapDef() : pids_(std::make_shared<std::vector<pid_t>>()) { pids_->reserve(4); }

JsonMapDef::~JsonMapDef() = default;

void JsonMapDef::killall() {
  for (pid_t p : *pids_) kill(p, SIGTERM);
}

int JsonMapDef::spawn_proxy(const std::string& cmdline) {
  gchar** argv = nullptr;
  gobj::Error err;
  if (!g_shell_parse_argv(cmdline.c_str(), nullptr, &argv, err.out())) {
    TovoLog::message("Failed to start external proxy %s\n", cmdline.c_str());
    return -1;
  }
  GPid pid = 0;
  int out_fd = -1;
  // The child is reaped through a watch: it runs until killall or beyond.
  gboolean ok = g_spawn_async_with_pipes(
      "/", argv, nullptr,
      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_DO_NOT_REAP_CHILD),
      nullptr, nullptr, &pid, nullptr, &out_fd, nullptr, err.out());
  g_strfreev(argv);
  if (!ok) {
    TovoLog::message("Failed to start external proxy %s\n", cmdline.c_str());
    return -1;
  }
  // Once reaped its id may be reused, so it leaves the list and no later SIGTERM can hit
  // another process.
  using Watched = std::weak_ptr<std::vector<pid_t>>;
  // The watch owns a heap-allocated weak pointer, freed by its destroy function. If the list is
  // gone by the time the program ends, lock() fails and only the pid is closed. The watch runs
  // from the main loop, so it cannot fire before the push_back below has listed the pid.
  g_child_watch_add_full(
      G_PRIORITY_DEFAULT, pid,
      [](GPid p, gint, gpointer data) {
        if (auto list = static_cast<Watched*>(data)->lock()) std::erase(*list, p);
        g_spawn_close_pid(p);
      },
      new Watched(pids_), [](gpointer data) { delete static_cast<Watched*>(data); });
  pids_->push_back(pid);

  std::string line;
  bool eof = false;
  bool read_ok = read_first_line(out_fd, kFirstLineTimeoutMs, line, eof);
  // Its further output is drained and dropped on the main loop: a closed pipe would kill
  // it on its next write, a full one would stall it.
  g_unix_set_fd_nonblocking(out_fd, TRUE, nullptr);
  g_unix_fd_add(
      out_fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
      [](gint fd, GIOCondition, gpointer) -> gboolean {
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) return G_SOURCE_CONTINUE;
        close(fd);
        return G_SOURCE_REMOVE;
      },
      nullptr);
  // The program was started and stays in pids_, so killall still reaches it although its source is
  // dropped.
  if (!read_ok) {
    TovoLog::message("Failed to start external proxy %s\n", cmdline.c_str());
    return -1;
  }
  int port = 0;
  // A line such as "Port: 8001" gives 8001. Other text, no text or a stream that ended before the
  // line end leaves 0, on which read_file_sources keeps the file's own URL.
  if (!line.empty() && !eof) {
    if (std::sscanf(line.c_str(), "Port: %d", &port) != 1) port = 0;
  }
  TovoLog::message("External proxy \"%s\" listening on :%d\n", cmdline.c_str(), port);
  return port;
}

std::optional<std::vector<MapSource>> JsonMapDef::read_file_sources(const std::string& filename,
                                                                    std::string* error) {
  std::vector<MapSource> out;
  gobj::Ref<JsonParser> parser{json_parser_new()};
  gobj::Error err;
  if (!json_parser_load_from_file(parser.get(), filename.c_str(), err.out())) {
    if (error) *error = err.message("?");
    return std::nullopt;
  }
  JsonNode* root = json_parser_get_root(parser.get());
  // Valid JSON of another shape gives an empty list, not an error; nullopt is left to a failed
  // load.
  if (!root || !JSON_NODE_HOLDS_OBJECT(root)) return out;
  JsonNode* srcs = json_object_get_member(json_node_get_object(root), "sources");
  if (!srcs || !JSON_NODE_HOLDS_ARRAY(srcs)) return out;
  const std::string aerial_licence = bing_map::builtin_source().license_uri;
  JsonArray* arr = json_node_get_array(srcs);
  for (guint i = 0; i < json_array_get_length(arr); i++) {
    JsonNode* el = json_array_get_element(arr, i);
    if (!JSON_NODE_HOLDS_OBJECT(el)) continue;
    JsonObject* o = json_node_get_object(el);
    MapSource ms;
    ms.id = member_string(o, "id");
    ms.license_uri = member_string(o, "license_uri");
    ms.uri_format = member_string(o, "uri_format");
    // The aerial source is always the program's own.
    if (ms.id == kAerialId || ms.uri_format == kReservedUri ||
        (!aerial_licence.empty() && ms.license_uri == aerial_licence))
      continue;
    ms.name = member_string(o, "name");
    ms.license = member_string(o, "license");
    ms.min_zoom = member_int(o, "min_zoom");
    ms.max_zoom = member_int(o, "max_zoom");
    ms.tile_size = member_int(o, "tile_size");
    ms.projection = 0;
    // This comes after the filter above, so a record that is left out there starts no program. A
    // "spawn" that is not a string becomes an empty command line, which cannot be parsed, and the
    // source is dropped.
    if (json_object_has_member(o, "spawn")) {
      int port = spawn_proxy(member_string(o, "spawn"));
      if (port == -1) continue;
      if (port > 0) {
        gobj::Str u{g_strdup_printf("http://localhost:%u/p/#Z#/#X#/#Y#.png", unsigned(port))};
        ms.uri_format = u.get();
      }
    }
    out.push_back(ms);
  }
  return out;
}

std::vector<MapSource> JsonMapDef::read_json_sources(const std::optional<std::string>& filename,
                                                     bool offline) {
  std::vector<MapSource> out;
  bing_map::Result bm = bing_map::get_source();
  if (bm.tmpl) {
    TovoLog::message("Starting Bing proxy %s\n", offline ? "(offline)" : "");
    std::string error;
    auto proxy = SoupProxy::create(*bm.tmpl, &error);
    if (!proxy) TovoLog::message("%s\n", error.c_str());
    if (proxy) {
      proxy->set_offline(offline);
      proxy->set_cache_id(bm.source.id);
      auto port = proxy->listen_local();
      if (port && *port != 0) {
        gobj::Str u{g_strdup_printf("http://localhost:%u/quadkey-proxy/#Z#/#X#/#Y#.png", *port)};
        bm.source.uri_format = u.get();
        out.push_back(bm.source);
        aerial_id_ = bm.source.id;
        // Only a proxy that listens is kept: the vector keeps it serving for the life of this
        // object, while one that fails is destroyed at the end of the block and the aerial source
        // is left out.
        proxies_.push_back(std::move(proxy));
      }
    }
  } else {
    check::argument_failed(__func__, "uri != NULL");
  }
  if (filename) {
    std::string error;
    if (auto more = read_file_sources(*filename, &error))
      out.insert(out.end(), more->begin(), more->end());
    else
      TovoLog::message("mapsources : %s\n", error.c_str());
  }
  return out;
}
