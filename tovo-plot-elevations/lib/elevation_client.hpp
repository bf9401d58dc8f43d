// SPDX-License-Identifier: GPL-3.0-or-later
// ElevationClient: asks the elevation REST service for ground elevations.
//
// The service's base address (scheme and host) and its access key are settings of the
// installation, read from TOVO_MAPS_REST_URL and TOVO_MAPS_KEY (Base64 text). The key never
// appears in a text the tool prints: error texts are scrubbed of it and of the query.
//
// A transfer is bounded in time (TOVO_MAPS_TIMEOUT seconds, 30 by default) and its reply in
// size (1 MiB, a hundred times the largest real reply): the mission editor waits for the
// tool, so a service that never answers or answers without end must not hold it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "point_encoding.hpp"
#include "stop.hpp"

namespace pe {

// The elevations of a reply body: those of the first resource of the first resource set.
// Nothing when the body is no JSON or holds no such list, or when one of them is no whole
// number of metres within kMaxElevation of sea level.
// Far beyond any ground, and small enough that the altitude sums stay inside an int.
constexpr int kMaxElevation = 100000;

std::vector<int> parse_elevation_reply(const std::string& body);

class ElevationClient {
 public:
  static constexpr const char* kDefaultBase = "https://dev.virtualearth.net";
  static constexpr long kDefaultTimeoutSeconds = 30;
  // A reply carries at most 1024 elevations of a few digits each.
  static constexpr size_t kMaxReplyBytes = 1024 * 1024;

  // Reads the settings from the environment; a fatal stop when the key is missing or not
  // Base64, or the time-out is not a whole number of seconds from 1 to 3600.
  static MaybeStop from_environment(ElevationClient& out);

  ElevationClient() = default;
  ElevationClient(std::string base, std::string key, long timeout_seconds = kDefaultTimeoutSeconds);

  struct Reply {
    bool transport_ok = false;
    std::string error;        // the transport error, without the key
    std::vector<int> values;  // empty for any reply other than a usable 200
  };

  // One elevation per point (samples 0), or `samples` elevations along the path.
  Reply get_elevations(const std::vector<LatLon>& points, int samples) const;

  // The request address with the key replaced by a mask, for messages.
  std::string masked_url(int samples) const;

 private:
  std::string url(int samples, const std::string& key_text) const;
  std::string scrub(std::string text) const;

  std::string base_;
  std::string key_;
  long timeout_seconds_ = kDefaultTimeoutSeconds;
};

}  // namespace pe
