// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/http/bing_elevations.hpp"

#include <json-glib/json-glib.h>
#include <libsoup/soup.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/gobj.hpp"
#include "base/text.hpp"
#include "base/tovo_log.hpp"

namespace bing_elevations {

namespace {

// Sends a point list in one POST and turns the JSON answer into a list of whole numbers.
// get_elevations() puts the request into a heap Task, which travels as user data through on_sent()
// and on_read() until finish() calls back and frees it. Whatever stops a request before it is sent
// goes through answer_later_empty() instead, so both ways the caller hears back from the main
// loop.
constexpr const char* kDefaultBase = "https://dev.virtualearth.net";
// A character's position is its value: the first 32 end a group, the last 32 say that more
// characters follow.
constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";

// One request from send to callback; freed by finish().
struct Task {
  Callback done;
  std::string key;  // to mask it in any error text
  gobj::Ref<SoupSession> session;
  gobj::Ref<SoupMessage> msg;
  // Sized before the request is sent and left alone while the read is pending, because GIO writes
  // straight into it.
  std::string buf;
};

// Takes ownership of the task, so `t` must not be used after this call. The task is freed when the
// callback has returned.
void finish(Task* t, std::vector<int> elevs) {
  std::unique_ptr<Task> own(t);
  if (own->done) own->done(std::move(elevs));
}

// Error texts may quote the request; the key never reaches a log.
std::string masked(std::string text, const std::string& key) {
  // An empty key would match at every position and the loop below would never end.
  if (key.empty()) return text;
  // The search resumes behind the four asterisks, so inserted text is not matched again.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 4))
    text.replace(at, key.size(), "****");
  return text;
}

void report_transport(Task* t, const gobj::Error& err) {
  TovoLog::message("Get elevs : %s\n", masked(err.message("unknown error"), t->key).c_str());
}

void on_read(GObject* src, GAsyncResult* res, gpointer data) {
  auto* t = static_cast<Task*>(data);
  gobj::Error err;
  gsize got = 0;
  // The read ends only at the end of the stream, a full buffer or an error, so one call collects
  // the reply.
  if (!g_input_stream_read_all_finish(G_INPUT_STREAM(src), res, &got, err.out())) {
    report_transport(t, err);
    g_object_unref(src);
    finish(t, {});
    return;
  }
  g_input_stream_close(G_INPUT_STREAM(src), nullptr, nullptr);
  g_object_unref(src);
  // Cuts the buffer to the bytes received, since the parser is given its whole size.
  t->buf.resize(got);
  std::string perr;
  auto elevs = parse_reply(t->buf, &perr);
  if (!elevs) TovoLog::message("JSON parse: %s\n", perr.c_str());
  finish(t, elevs ? std::move(*elevs) : std::vector<int>{});
}

void on_sent(GObject* src, GAsyncResult* res, gpointer data) {
  auto* t = static_cast<Task*>(data);
  gobj::Error err;
  GInputStream* in = soup_session_send_finish(SOUP_SESSION(src), res, err.out());
  if (!in) {
    report_transport(t, err);
    finish(t, {});
    return;
  }
  // An HTTP error also arrives with a stream, so the status needs its own test, and the stream
  // must be released here because on_read() will not run.
  if (t->msg->status_code != SOUP_STATUS_OK) {
    g_input_stream_close(in, nullptr, nullptr);
    g_object_unref(in);
    finish(t, {});
    return;
  }
  // The stream's reference passes to on_read.
  g_input_stream_read_all_async(in, t->buf.data(), t->buf.size(), G_PRIORITY_DEFAULT, nullptr,
                                on_read, t);
}

// Hands an empty answer to the main loop, never into the caller's own frame.
void answer_later_empty(Callback done) {
  // The heap copy outlives this frame; the destroy notify frees it once the idle has run and been
  // removed.
  auto* cb = new Callback(std::move(done));
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer p) -> gboolean {
        auto* c = static_cast<Callback*>(p);
        if (*c) (*c)({});
        return G_SOURCE_REMOVE;
      },
      cb, [](gpointer p) { delete static_cast<Callback*>(p); });
}

}  // namespace

std::optional<Service> service_from_environment(std::string* error) {
  Service s;
  const char* base = std::getenv("TOVO_MAPS_REST_URL");
  s.base = (base && *base) ? base : kDefaultBase;
  while (!s.base.empty() && s.base.back() == '/') s.base.pop_back();
  const char* key = std::getenv("TOVO_MAPS_KEY");
  if (!key || !*key) {
    if (error) *error = "TOVO_MAPS_KEY is not set";
    return std::nullopt;
  }
  auto decoded = text::base64_decode(key);
  if (!decoded || decoded->empty()) {
    if (error) *error = "TOVO_MAPS_KEY is not standard Base64 text";
    return std::nullopt;
  }
  s.key = std::move(*decoded);
  return s;
}

// Writes each point as the step from the one before, the first from 0,0. Example: a first point at
// 0.00001, 0.00002 gives steps 1 and 2, zigzag values 2 and 4, index 6 * 7 / 2 + 2 = 23 and the
// single character 'X'.
std::string encode_points(const std::vector<Point>& pts, int n) {
  size_t count = (n < 0 || static_cast<size_t>(n) > pts.size()) ? pts.size() : n;
  std::string text;
  int64_t plat = 0, plon = 0;
  for (size_t i = 0; i < count; ++i) {
    auto lat5 = static_cast<int64_t>(std::llround(pts[i].lat * 100000));
    auto lon5 = static_cast<int64_t>(std::llround(pts[i].lon * 100000));
    // Steps are taken between rounded values, so rounding errors do not add up along the list.
    int64_t dy = lat5 - plat, dx = lon5 - plon;
    plat = lat5;
    plon = lon5;
    // Differences stay far inside 32 bits, so the sign shift matches a 31-bit one.
    uint64_t zy = static_cast<uint64_t>((dy * 2) ^ (dy >> 63));
    // Zigzag folds the sign into the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3.
    uint64_t zx = static_cast<uint64_t>((dx * 2) ^ (dx >> 63));
    // The pairing gives each pair of steps its own number, so one value carries both.
    uint64_t index = (zy + zx) * (zy + zx + 1) / 2 + zy;
    // A zero step still takes a character: the service answers one elevation per
    // character group, and callers match elevations to points by position.
    do {
      // Five bits at a time, lowest first: index 50 leaves 18 with 1 to follow, so 18 + 32 gives
      // 'y', then 1 gives 'B'.
      uint64_t rem = index & 31;
      index = (index - rem) / 32;
      if (index > 0) rem += 32;
      text += kAlphabet[rem];
    } while (index > 0);
  }
  return text;
}

std::optional<std::vector<int>> parse_reply(const std::string& body, std::string* error) {
  std::vector<int> out;
  // An empty body is an empty list, not an error.
  if (body.empty()) return out;
  gobj::Ref<JsonParser> parser{json_parser_new()};
  gobj::Error err;
  if (!json_parser_load_from_data(parser.get(), body.data(), body.size(), err.out())) {
    if (error) *error = err.message("invalid JSON");
    return std::nullopt;
  }
  // Yields null for a missing member or another type, which the loops below treat as nothing to
  // read. The arrays belong to the parser and live as long as it does.
  auto member_array = [](JsonNode* node, const char* name) -> JsonArray* {
    if (!node || !JSON_NODE_HOLDS_OBJECT(node)) return nullptr;
    JsonObject* o = json_node_get_object(node);
    JsonNode* m = json_object_get_member(o, name);
    return (m && JSON_NODE_HOLDS_ARRAY(m)) ? json_node_get_array(m) : nullptr;
  };
  JsonArray* sets = member_array(json_parser_get_root(parser.get()), "resourceSets");
  for (guint i = 0; sets && i < json_array_get_length(sets); ++i) {
    JsonArray* res = member_array(json_array_get_element(sets, i), "resources");
    for (guint j = 0; res && j < json_array_get_length(res); ++j) {
      JsonArray* ev = member_array(json_array_get_element(res, j), "elevations");
      for (guint k = 0; ev && k < json_array_get_length(ev); ++k) {
        JsonNode* e = json_array_get_element(ev, k);
        // A null entry is skipped, which shortens the list and shows in the size callers compare.
        if (e && JSON_NODE_HOLDS_VALUE(e)) out.push_back(static_cast<int>(json_node_get_int(e)));
      }
    }
  }
  return out;
}

void get_elevations(const std::vector<Point>& pts, int n, Callback done) {
  std::string why;
  auto service = service_from_environment(&why);
  if (!service) {
    TovoLog::message("Get elevs : %s\n", why.c_str());
    answer_later_empty(std::move(done));
    return;
  }
  get_elevations(*service, pts, n, std::move(done));
}

void get_elevations(const Service& service, const std::vector<Point>& pts, int n, Callback done) {
  size_t count = (n < 0 || static_cast<size_t>(n) > pts.size()) ? pts.size() : n;
  if (count == 0) {
    answer_later_empty(std::move(done));
    return;
  }
  // Escaping keeps characters such as '&' or '+' in the key from changing the query.
  gobj::Str esc{g_uri_escape_string(service.key.c_str(), nullptr, FALSE)};
  std::string url = service.base + "/REST/V1/Elevation/List/?key=" + esc.get();
  gobj::Ref<SoupMessage> msg{soup_message_new("POST", url.c_str())};
  if (!msg) {
    TovoLog::message("Get elevs : invalid service address %s\n", service.base.c_str());
    answer_later_empty(std::move(done));
    return;
  }
  std::string body = "points=" + encode_points(pts, static_cast<int>(count));
  // The body is a local string that is gone before the request is sent, hence the copy.
  soup_message_set_request(msg.get(), "text/plain", SOUP_MEMORY_COPY, body.data(), body.size());
  SoupMessageHeaders* hdrs = msg->request_headers;
  soup_message_headers_replace(hdrs, "Accept", "*/*");
  // Must follow soup_message_set_request(), which sets a Content-Type of its own.
  soup_message_headers_replace(hdrs, "Content-Type", "text/plain; charset=utf-8");
  soup_message_headers_set_content_length(hdrs, body.size());

  auto* t = new Task;
  t->done = std::move(done);
  t->key = service.key;
  t->session.reset(soup_session_new());
  // Room for the reply is fixed here: 100 points give 4896 bytes.
  t->buf.resize(count * 8 + 4096);
  t->msg = std::move(msg);
  soup_session_send_async(t->session.get(), t->msg.get(), nullptr, on_sent, t);
}

}  // namespace bing_elevations
