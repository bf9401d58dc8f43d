// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/vehicle/gps_info.hpp"

#include <cmath>
#include <cstdio>

#include "base/pos_format.hpp"
#include "base/units.hpp"
#include "core/neighbours/neighbours.hpp"
#include "core/session/logger.hpp"

namespace {

// Reduces four differently scaled GPS reports to one stored fix in degrees, metres per second and
// metres. An update rule first stores the scaled fields, because calc_cse_dist_delta() reads the
// members and takes no arguments; it then derives the distance, fills the labels when visible and
// hands over the log record. The stored values are static and shared by the process, while the
// course position, the jump candidate and the minimum speed belong to the object.
constexpr double kE7 = 10000000.0;

// MSP shows whole metres and tenths of speed; the other sources tenths of metres and whole
// speeds.
std::string alt_text(bool msp, double v, const std::string& unit) {
  char text[64];
  if (msp) {
    snprintf(text, sizeof text, "%0.f %s", v, unit.c_str());
  } else {
    snprintf(text, sizeof text, "%.1f %s", v, unit.c_str());
  }
  return text;
}
std::string speed_text(bool msp, double v, const std::string& unit) {
  char text[64];
  if (msp) {
    snprintf(text, sizeof text, "%.1f %s", v, unit.c_str());
  } else {
    snprintf(text, sizeof text, "%.0f %s", v, unit.c_str());
  }
  return text;
}

// The fix word of the LTM and SmartPort readouts: the fix names, "no" for none.
std::string fix_name(uint8_t fix) { return fix == 0 ? "no" : units::fix(fix); }

// Halves round away from zero, so 12.5 m gives 13, whereas the altitude casts for the raw log
// records cut 12.7 down to 12.
int16_t rounded(double v) { return static_cast<int16_t>(std::lround(v)); }

}  // namespace

GPSInfo::GPSInfo(Neighbours& neighbours, Logger& logger)
    : neighbours_(neighbours), logger_(logger) {
  // The values are static, so constructing an object clears them for the whole process.
  annul();
}

void GPSInfo::annul() {
  neighbours_.gps_info_view().annul();
  fix_ = 0;
  nsat_ = 0;
  spd_ = cse_ = lat_ = lon_ = 0.0;
  elev_.store(0, std::memory_order_relaxed);
  last_ = {};
  jump_.reset();
  hdop_ = -1.0;
}

// Needs the new position, speed and course stored first. Each early return gives 0 m and the
// stored course, so a caller may assign the result without a test.
GPSInfo::Delta GPSInfo::calc_cse_dist_delta() {
  const geo::Position now{lat_, lon_};
  Delta d{0.0, cse_};
  // A slow fix leaves the course position where it was, so a slow drift is measured in one piece
  // from there once the speed reaches the minimum.
  if (spd_ < minspeed_ || (now.lat == last_.lat && now.lon == last_.lon)) return d;
  if (last_.lat == 0.0 || last_.lon == 0.0) {
    last_ = now;
    jump_.reset();
    return d;
  }
  const auto cd = geo::csedist(last_.lat, last_.lon, now.lat, now.lon);
  const double metres = cd.distance * geo::METRES_PER_NM;
  // Example: a fix 200 km away becomes the candidate and counts 0 m; if the next lies 50 m from
  // it, the course position moves there, again with 0 m counted. A second jump elsewhere replaces
  // the candidate.
  if (metres >= JUMP_M) {
    // A second jump close to the first moves the course position there.
    if (jump_ &&
        geo::csedist(jump_->lat, jump_->lon, now.lat, now.lon).distance * geo::METRES_PER_NM <
            JUMP_M) {
      last_ = now;
      jump_.reset();
    } else {
      jump_ = now;
    }
    return d;
  }
  // An ordinary fix between two jumps drops the candidate, so only consecutive jumps can confirm
  // each other.
  jump_.reset();
  last_ = now;
  d.distance = metres;
  d.course = cd.course;
  return d;
}

void GPSInfo::show(bool msp, const std::string& fix_word, double alt_m, bool dms) {
  GPSInfoView::Labels l;
  char sats[32];
  snprintf(sats, sizeof sats, "%d (%sfix)", nsat_, fix_word.c_str());
  l.sats = sats;
  l.lat = pos_format::lat(lat_, dms);
  l.lon = pos_format::lon(lon_, dms);
  l.alt = alt_text(msp, units::distance(alt_m), units::distance_units());
  l.speed = speed_text(msp, units::speed(spd_), units::speed_units());
  char dirn[32];
  snprintf(dirn, sizeof dirn, "%.1f °", cse_);
  l.dirn = dirn;
  neighbours_.gps_info_view().update(l);
}

uint8_t GPSInfo::update(const MSP_RAW_GPS& r, bool dms, bool visible, double& moved) {
  lat_ = r.lat / kE7;
  lon_ = r.lon / kE7;
  spd_ = r.speed / 100.0;
  cse_ = r.course / 10.0;
  nsat_ = r.numsat;
  fix_ = r.fix;
  moved = calc_cse_dist_delta().distance;
  if (visible) show(true, r.fix == 0 ? "no" : "", r.alt, dms);
  logger_.raw_gps(lat_, lon_, cse_, spd_, r.alt, r.fix, r.numsat, r.hdop);
  return fix_;
}

uint8_t GPSInfo::update_ltm(const LTM_GFRAME& g, bool dms, bool visible, int hdop, double& moved) {
  lat_ = g.lat / kE7;
  lon_ = g.lon / kE7;
  spd_ = g.speed;
  // The byte packs the count above two fix bits: 43 is 10 satellites with fix 3.
  nsat_ = g.sats >> 2;
  fix_ = g.sats & 3;
  const double alt_m = g.alt / 100.0;
  elev_.store(rounded(alt_m), std::memory_order_relaxed);
  const Delta d = calc_cse_dist_delta();
  // The frame carries no course, so the derived one is stored; while the craft is too slow this is
  // the previous course again.
  cse_ = d.course;
  moved = d.distance;
  // LTM's fix type 0 is no GPS and 1 a GPS without a fix; 2 and 3 are the fixes.
  if (visible) show(false, fix_ < 2 ? "no" : fix_name(fix_), alt_m, dms);
  logger_.raw_gps(lat_, lon_, cse_, spd_, static_cast<int16_t>(alt_m), fix_,
                  static_cast<uint8_t>(nsat_), static_cast<uint16_t>(hdop));
  return fix_;
}

uint8_t GPSInfo::update_mav_gps(const MavMAVLINK_GPS_RAW_INT& m, bool dms, bool visible,
                                double& moved) {
  lat_ = m.lat / kE7;
  lon_ = m.lon / kE7;
  spd_ = m.vel == 0xFFFF ? 0.0 : m.vel / 100.0;
  nsat_ = m.satellites_visible;
  fix_ = m.fix_type;
  const double alt_m = m.alt / 1000.0;
  elev_.store(rounded(alt_m), std::memory_order_relaxed);
  if (m.eph != 0xFFFF) hdop_ = m.eph / 100.0;
  const Delta d = calc_cse_dist_delta();
  // 0xFFFF marks an unknown course, and the derived one stands in for it.
  cse_ = m.cog == 0xFFFF ? d.course : m.cog / 100.0;
  moved = d.distance;
  if (visible) show(false, m.fix_type < 2 ? "no" : "", alt_m, dms);
  logger_.mav_gps_raw_int(m);
  return fix_;
}

uint8_t GPSInfo::update_sport(const SportDevValues& v, bool dms, bool visible, double& moved) {
  lat_ = v.lat / kE7;
  lon_ = v.lon / kE7;
  spd_ = v.spd;
  cse_ = v.cse;
  nsat_ = v.sats;
  fix_ = v.fix;
  const double alt_m = v.alt / 100.0;
  elev_.store(rounded(alt_m), std::memory_order_relaxed);
  hdop_ = v.rhdop / 100.0;
  moved = calc_cse_dist_delta().distance;
  if (visible) {
    // SmartPort counts its fix types one above the names; beyond them it is a 3-D fix.
    uint8_t f = v.fix > 3 ? static_cast<uint8_t>(v.fix - 1) : v.fix;
    if (f > 3) f = 3;
    show(false, fix_name(f), alt_m, dms);
  }
  logger_.raw_gps(lat_, lon_, cse_, spd_, static_cast<int16_t>(alt_m), v.fix, v.sats, v.rhdop);
  return fix_;
}
