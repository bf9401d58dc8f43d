// SPDX-License-Identifier: GPL-3.0-or-later
// ElevationClient: asks the elevation REST service for ground elevations.
//
// The service's base address (scheme and host) and its access key are settings of the
// installation, read from TOVO_MAPS_REST_URL and TOVO_MAPS_KEY (Base64 text). The key never
// appears in a text the tool prints: error texts are scrubbed of it and of the query.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "point_encoding.hpp"
#include "stop.hpp"

namespace pe {

// The elevations of a reply body: those of the first resource of the first resource set.
// Nothing when the body is no JSON or holds no such list.
std::vector<int> parse_elevation_reply(const std::string& body);

class ElevationClient {
 public:
  static constexpr const char* kDefaultBase = "https://dev.virtualearth.net";

  // Reads the two settings from the environment; a fatal stop when the key is missing or
  // not Base64.
  static MaybeStop from_environment(ElevationClient& out);

  ElevationClient() = default;
  ElevationClient(std::string base, std::string key);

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
};

}  // namespace pe
