// SPDX-License-Identifier: GPL-3.0-or-later
// The time zone of a position: from a local command named by "zone-detect", or from the
// geonames web service for the user named by "geouser".
//
// The command gets the latitude and longitude ("%.6f") as its arguments; the last line it
// prints is the zone. It runs synchronously and counts as no answer after 15 s. The web
// service is asked asynchronously for "/timezoneJSON" at the address of TOVO_GEONAMES_URL
// (scheme and host, default the public service); the reply's "timezoneId" is the zone.
#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/gobj.hpp"

namespace zone_lookup {

// "%.6f" with '.' as the decimal point.
std::string coord(double v);
// The zone the command names; none when it cannot be started, prints nothing or is late.
std::optional<std::string> run_command(const std::string& command, double lat, double lon,
                                       int timeout_ms = 15000);
// The service's address: TOVO_GEONAMES_URL, else the public service.
std::string geonames_base();
// The request's URL with every query value escaped; `shown` masks the user name.
std::string geonames_url(const std::string& base, double lat, double lon, const std::string& user,
                         bool shown = false);

}  // namespace zone_lookup

class GeonamesClient {
 public:
  using Answer = std::function<void(std::optional<std::string> zone)>;
  GeonamesClient();
  ~GeonamesClient();
  GeonamesClient(const GeonamesClient&) = delete;
  GeonamesClient& operator=(const GeonamesClient&) = delete;

  // Asks for the zone of the position; `answer` runs on the main loop (none on failure),
  // never after the client has gone.
  void lookup(double lat, double lon, const std::string& user, Answer answer);

 private:
  struct Request;
  gobj::Ref<SoupSession> session_;
};
