// SPDX-License-Identifier: GPL-3.0-or-later
#include "elevation_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "base64.hpp"

namespace pe {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Member lookup without regard to case.
const nlohmann::json* member(const nlohmann::json& obj, const std::string& name) {
  // `name` must already be lower case, since only the key is folded. The returned pointer leads
  // into `obj`, which must outlive it.
  if (!obj.is_object()) return nullptr;
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (lower(it.key()) == name) return &it.value();
  return nullptr;
}

// State that collect shares with get_elevations: too_big tells a reply cut off for its size from
// any other write error.
struct ReplySink {
  std::string body;
  bool too_big = false;
};

// Taking less than offered ends the transfer with a write error.
size_t collect(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<ReplySink*>(user);
  if (sink->body.size() + size * n > ElevationClient::kMaxReplyBytes) {
    sink->too_big = true;
    return 0;
  }
  sink->body.append(data, size * n);
  return size * n;
}

// The search resumes after the inserted text, so a replacement that contains `what` cannot loop.
// An empty `what` would match everywhere and is left alone.
void replace_all(std::string& s, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size()))
    s.replace(p, what.size(), with);
}

// Held as a function-local static in get_elevations, so libcurl is set up once, on the first
// request, and cleaned up at program exit.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

// Walks resourceSets[0].resources[0].elevations, with key case ignored. An empty result stands for
// every failure as well as for an empty list, so callers cannot tell these apart.
std::vector<int> parse_elevation_reply(const std::string& body) {
  auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return {};
  const auto* sets = member(doc, "resourcesets");
  if (!sets || !sets->is_array() || sets->empty()) return {};
  const auto* res = member((*sets)[0], "resources");
  if (!res || !res->is_array() || res->empty()) return {};
  const auto* elev = member((*res)[0], "elevations");
  if (!elev || !elev->is_array()) return {};
  std::vector<int> out;
  for (const auto& v : *elev) {
    // One bad entry, such as 12.5 or null, voids the whole list: skipping it would shift the later
    // elevations to wrong positions.
    if (!v.is_number_integer()) return {};
    // Compared wide: the number may be beyond any int.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(kMaxElevation))
      return {};
    // Unsigned values past the limit are already gone; without that check 18446744073709551615
    // would turn into -1 here and pass the range test.
    int64_t e = v.get<int64_t>();
    if (e < -kMaxElevation || e > kMaxElevation) return {};
    out.push_back(static_cast<int>(e));
  }
  return out;
}

ElevationClient::ElevationClient(std::string base, std::string key, long timeout_seconds)
    : base_(std::move(base)), key_(std::move(key)), timeout_seconds_(timeout_seconds) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

// `out` is assigned only once every setting has passed, so a stop leaves it as it was. The error
// texts name the variable but do not quote its value.
MaybeStop ElevationClient::from_environment(ElevationClient& out) {
  const char* base = std::getenv("TOVO_MAPS_REST_URL");
  const char* key = std::getenv("TOVO_MAPS_KEY");
  if (!key || !*key) return Stop::fatal("No elevation service key: set TOVO_MAPS_KEY");
  auto decoded = base64_decode(key);
  if (!decoded || decoded->empty()) return Stop::fatal("TOVO_MAPS_KEY is not valid Base64 text");
  long timeout = kDefaultTimeoutSeconds;
  if (const char* t = std::getenv("TOVO_MAPS_TIMEOUT"); t && *t) {
    const char* e = t + std::strlen(t);
    auto r = std::from_chars(t, e, timeout);
    // from_chars must consume the whole text: "30s" stops before the end and is refused, and so is
    // "+30", as it takes no plus sign.
    if (r.ec != std::errc() || r.ptr != e || timeout < 1 || timeout > 3600)
      return Stop::fatal("TOVO_MAPS_TIMEOUT is not a whole number of seconds from 1 to 3600");
  }
  out = ElevationClient((base && *base) ? base : kDefaultBase, *decoded, timeout);
  return std::nullopt;
}

// `key_text` goes in as given, so the caller escapes it first. With samples 0 the path ends in
// "List/?key=..."; with 50 it is "Polyline/?key=...&samp=50".
std::string ElevationClient::url(int samples, const std::string& key_text) const {
  std::string u = base_ + "/REST/v1/Elevation/" + (samples > 0 ? "Polyline/" : "List/");
  u += "?key=" + key_text;
  if (samples > 0) u += "&samp=" + std::to_string(samples);
  return u;
}

std::string ElevationClient::masked_url(int samples) const { return url(samples, "****"); }

std::string ElevationClient::scrub(std::string text) const {
  // Transport texts may quote the address: keep its path, drop the query and the key.
  for (size_t p = text.find('?'); p != std::string::npos; p = text.find('?', p + 1)) {
    size_t e = text.find_first_of(" \t\n'\"", p);
    text.erase(p, e == std::string::npos ? std::string::npos : e - p);
  }
  // Catches the key in its decoded form outside a query.
  replace_all(text, key_, "****");
  return text;
}

ElevationClient::Reply ElevationClient::get_elevations(const std::vector<LatLon>& points,
                                                       int samples) const {
  static CurlGlobal global;
  Reply rep;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    rep.error = "cannot start an HTTP transfer";
    return rep;
  }
  // The decoded key may hold any byte, so it is passed with its length and percent-encoded before
  // it enters the query.
  std::unique_ptr<char, decltype(&curl_free)> esc(
      curl_easy_escape(curl.get(), key_.data(), static_cast<int>(key_.size())), curl_free);
  std::string address = url(samples, esc ? esc.get() : "");
  std::string body = "points=" + encode_points(points);

  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: */*");
  headers = curl_slist_append(headers, "Content-Type: text/plain; charset=utf-8");
  headers = curl_slist_append(headers, ("Content-Length: " + std::to_string(body.size())).c_str());
  // libcurl does not copy the header list; `hold` keeps it alive past the transfer and frees it on
  // every return.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> hold(headers, curl_slist_free_all);

  ReplySink reply;
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // CURLOPT_POSTFIELDS keeps only the pointer, so `body` must stay unchanged until
  // curl_easy_perform returns.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  // The whole transfer, connecting included.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout_seconds_);
  // A reply that announces its size is refused before its body comes.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // errbuf starts zeroed because libcurl may leave it unfilled; the generic text for the code
    // then stands in.
    std::string text = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    // Both size limits end here: collect stopping the transfer midway, or libcurl refusing an
    // announced length. Either way the vague library text gives way to the actual limit.
    if (reply.too_big || rc == CURLE_FILESIZE_EXCEEDED)
      text = "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    rep.error = scrub("POST " + address + " failed: " + text);
    return rep;
  }
  // Means only that an HTTP exchange took place. A 404 also sets it and leaves values empty, so
  // callers need to look at both.
  rep.transport_ok = true;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status == 200) rep.values = parse_elevation_reply(reply.body);
  return rep;
}

}  // namespace pe
