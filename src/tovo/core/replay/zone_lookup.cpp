// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/zone_lookup.hpp"

#include <json-glib/json-glib.h>

#include <cstdlib>

#include "base/text.hpp"
#include "base/tovo_log.hpp"
#include "core/replay/line_run.hpp"

namespace zone_lookup {

// Finds the time zone name of a position in two ways: by running a local command and reading its
// output, or by an HTTP request answered later with JSON. Both pass the coordinates on as the same
// six-decimal text. The first way blocks and returns its result; the second carries the callback,
// the masked URL and the position in a heap-allocated Request through the libsoup queue to the
// completion callback. In both, an empty optional stands for failure.
std::string coord(double v) { return text::format_fixed(v, 6); }

std::optional<std::string> run_command(const std::string& command, double lat, double lon,
                                       int timeout_ms) {
  LineRun run({command, coord(lat), coord(lon)}, timeout_ms);
  if (!run.started()) {
    TovoLog::message("%s\n", run.error().c_str());
    return std::nullopt;
  }
  // Each line replaces the one before, so a command may print notes ahead of the zone. A blank
  // last line counts too and, once stripped, means no answer.
  std::optional<std::string> last;
  while (auto line = run.next_line()) last = std::move(line);
  // After a timeout a line already read is dropped as well, since it may not have been the last
  // one.
  if (run.timed_out() || !last) return std::nullopt;
  std::string zone(text::strip(*last));
  if (zone.empty()) return std::nullopt;
  TovoLog::message("%s %f %f : %s\n", command.c_str(), lat, lon, zone.c_str());
  return zone;
}

std::string geonames_base() {
  const char* base = std::getenv("TOVO_GEONAMES_URL");
  // A variable set to nothing is treated like an unset one. Trailing slashes go because
  // geonames_url appends a path that begins with one.
  std::string b = base && *base ? base : "http://api.geonames.org";
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

std::string geonames_url(const std::string& base, double lat, double lon, const std::string& user,
                         bool shown) {
  auto esc = [](const std::string& s) {
    gobj::Str e(g_uri_escape_string(s.c_str(), nullptr, FALSE));
    return std::string(e.get());
  };
  return base + "/timezoneJSON?lat=" + esc(coord(lat)) + "&lng=" + esc(coord(lon)) +
         "&username=" + (shown ? std::string("****") : esc(user));
}

}  // namespace zone_lookup

struct GeonamesClient::Request {
  GeonamesClient::Answer answer;
  std::string shown_url;
  double lat, lon;
};

GeonamesClient::GeonamesClient()
    : session_(soup_session_new_with_options(SOUP_SESSION_TIMEOUT, 15, nullptr)) {}

GeonamesClient::~GeonamesClient() {
  // Requests still under way end now; their answers are dropped unheard.
  soup_session_abort(session_.get());
}

void GeonamesClient::lookup(double lat, double lon, const std::string& user, Answer answer) {
  const std::string base = zone_lookup::geonames_base();
  const std::string url = zone_lookup::geonames_url(base, lat, lon, user);
  SoupMessage* msg = soup_message_new("GET", url.c_str());
  if (!msg) {
    if (answer) answer(std::nullopt);
    return;
  }
  // The masked URL is built now because the completion callback logs it on failure, and the real
  // user name must not reach the log.
  auto* req = new Request{std::move(answer), zone_lookup::geonames_url(base, lat, lon, user, true),
                          lat, lon};
  soup_session_queue_message(
      session_.get(), msg,
      +[](SoupSession*, SoupMessage* m, gpointer data) {
        // Takes ownership back from the raw pointer first, so that each way out, the early return
        // included, frees the request.
        std::unique_ptr<Request> r(static_cast<Request*>(data));
        // Aborting the session in the destructor ends pending messages with this status; returning
        // here keeps the answer from being called for a client that is going away.
        if (m->status_code == SOUP_STATUS_CANCELLED) return;
        std::optional<std::string> zone;
        const std::string body =
            m->response_body && m->response_body->data
                ? std::string(m->response_body->data, static_cast<size_t>(m->response_body->length))
                : std::string();
        if (m->status_code == 200) {
          gobj::Ref<JsonParser> parser{json_parser_new()};
          if (json_parser_load_from_data(parser.get(), body.data(),
                                         static_cast<gssize>(body.size()), nullptr)) {
            JsonNode* root = json_parser_get_root(parser.get());
            if (root && JSON_NODE_HOLDS_OBJECT(root)) {
              JsonObject* o = json_node_get_object(root);
              if (json_object_has_member(o, "timezoneId")) {
                if (const char* id = json_object_get_string_member(o, "timezoneId")) zone = id;
              }
            }
          } else {
            TovoLog::message("Geonames resp error: %d\n", static_cast<int>(m->status_code));
          }
        }
        if (zone) {
          TovoLog::message("Geonames %f %f %s\n", r->lat, r->lon, zone->c_str());
        } else {
          TovoLog::message("Geonames: <%s>\n", r->shown_url.c_str());
          TovoLog::message("Geonames TZ: %s\n", body.c_str());
        }
        if (r->answer) r->answer(zone);
      },
      req);
}
