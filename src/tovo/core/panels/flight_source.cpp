// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/panels/flight_source.hpp"

#include "core/vehicle/gps_info.hpp"

namespace flight_source {

// Starts from the announcement values, then fills the GPS fields from GPSInfo; the result is a
// copy, so each redraw needs a new call.
FlightData now(const AnnounceState& announce) {
  FlightData d = FlightData::nav_from(announce);
  d.lat = GPSInfo::get_lat();
  d.lon = GPSInfo::get_lon();
  d.cse = GPSInfo::get_cse();
  d.spd = GPSInfo::get_spd();
  d.nsat = GPSInfo::get_nsat();
  d.fix = GPSInfo::get_fix();
  d.hdop = GPSInfo::get_hdop();
  return d;
}

}  // namespace flight_source
