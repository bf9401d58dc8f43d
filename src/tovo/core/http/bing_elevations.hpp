// SPDX-License-Identifier: GPL-3.0-or-later
// Ground elevations under mission points from the maps elevation REST service: one
// asynchronous POST of the compressed point list, answered on the main loop with one
// elevation per point. Every failure answers with an empty list; callers compare the size
// with the number of points they sent.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bing_elevations {

struct Point {
  double lat = 0;
  double lon = 0;
};

using Callback = std::function<void(std::vector<int> elevations)>;

// Where the service lives and its access key (already decoded), from the installation.
struct Service {
  std::string base;  // scheme and host, no trailing path
  std::string key;
};

// Reads TOVO_MAPS_REST_URL (default "https://dev.virtualearth.net") and TOVO_MAPS_KEY
// (standard Base64). Without a usable key, nullopt and the reason in `error`.
std::optional<Service> service_from_environment(std::string* error = nullptr);

// The point compression text for the service: one character at least per point, so a point
// that repeats its predecessor after rounding still gets its own elevation.
std::string encode_points(const std::vector<Point>& pts, int n);

// Starts the request for the first `n` points (all when n < 0 or larger) and returns at once;
// `done` runs later on the thread-default main loop, always exactly once.
void get_elevations(const std::vector<Point>& pts, int n, Callback done);

// The same against a given service (the environment is not read).
void get_elevations(const Service& service, const std::vector<Point>& pts, int n, Callback done);

// The elevations of a reply body; nullopt with the parser's message when it is not JSON.
std::optional<std::vector<int>> parse_reply(const std::string& body, std::string* error);

}  // namespace bing_elevations
