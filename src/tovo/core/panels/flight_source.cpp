// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/flight_source.hpp"

namespace flight_source {

namespace {

// The HDOP the flight state keeps before a report gives one (x 100).
constexpr uint16_t kHdopUnknown = 10000;

}  // namespace

FlightData now(const AnnounceState& announce, const AppState& state) {
  FlightData d = FlightData::nav_from(announce);
  d.nsat = announce.numsat;
  d.hdop = state.flight.hdop == kHdopUnknown ? -1.0 : state.flight.hdop / 100.0;
  // Position, course, speed and fix: GPSInfo::get_lat/get_lon/get_cse/get_spd/get_fix here.
  return d;
}

}  // namespace flight_source
