// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/radar/radar_rows.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/geo.hpp"
#include "base/units.hpp"

namespace radar_rows {

namespace {

// The result is cut to the 128-byte buffer: vsnprintf ends it with NUL, so at most 127 bytes of
// text come back.
__attribute__((format(printf, 1, 2))) std::string printf_text(const char* fmt, ...) {
  char buf[128];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Limits the proximity alert to aircraft reported by MAVLink or SBS; for an INAV node evaluate()
// gives range and bearing but leaves its alert alone.
bool adsb(const RadarPlot& r) {
  return r.source == RadarPlot::SOURCE_MAVLINK || r.source == RadarPlot::SOURCE_SBS;
}

}  // namespace

std::string_view status_name(unsigned state) {
  return state < kStatusNames.size() ? kStatusNames[state] : kStatusNames[0];
}

Evaluation evaluate(RadarPlot& r, const TovoHost::Home& home, const Limits& limits, int64_t now,
                    int64_t& last_beep) {
  Evaluation e;
  e.old_alert = r.alert;
  // Without a home the range stays kNoRange, which range_text() and bearing_text() turn into empty
  // cells, and the alert is not touched.
  if (home) {
    const auto cd = geo::csedist(home.lat, home.lon, r.latitude, r.longitude);
    e.range = static_cast<uint32_t>(cd.distance * geo::METRES_PER_NM);
    e.bearing = static_cast<uint32_t>(cd.course);
    if (adsb(r)) {
      // Both limits must be set and both undercut: with alert_range 1000, a target at 999 m can
      // alert and one at 1000 m cannot.
      const bool near = limits.alert_altitude != 0 && limits.alert_range != 0 &&
                        r.altitude < limits.alert_altitude && e.range < limits.alert_range;
      if (near) {
        r.alert = RadarAlert::ALERT;
        // At most one sound a second, and only for live ADS-B and SBS targets.
        if (r.state > 3 && now > last_beep + 1) {
          // With last_beep at 100, a report at 101 is silent and one at 102 sounds.
          e.beep = true;
          last_beep = now;
        }
      } else {
        r.alert = RadarAlert::NONE;
      }
    }
  }
  if (r.alert != e.old_alert)
    r.alert = static_cast<RadarAlert>(static_cast<uint8_t>(r.alert) |
                                      static_cast<uint8_t>(RadarAlert::SET));
  return e;
}

// The limit itself still counts as listed, unlike the alert limits, which must be undercut.
bool listed(const RadarPlot& r, const Limits& limits) {
  return limits.list_max_altitude == 0 || r.altitude <= limits.list_max_altitude;
}

std::string altitude_text(double metres) {
  return printf_text("%.0f %s", units::distance(metres), units::distance_units().c_str());
}

std::string course_text(unsigned heading) { return printf_text("%d °", int(heading)); }

std::string speed_text(double mps) {
  return printf_text("%.0f %s", units::speed(mps), units::speed_units().c_str());
}

std::string status_text(unsigned state, unsigned lq) {
  return std::string(status_name(state)) + printf_text(" / %u", lq);
}

// Updates that only mark a row stale or hidden keep the time of the last real report.
bool stamps_time(unsigned state) { return state == 1 || state == 4 || state == 5; }

std::string range_text(uint32_t range) {
  if (range == kNoRange) return {};
  return printf_text("%.0f %s", units::distance(range), units::distance_units().c_str());
}

std::string bearing_text(uint32_t range, uint32_t bearing) {
  // The range decides, because a bearing of 0 is a valid direction and cannot mark a missing home.
  if (range == kNoRange) return {};
  return printf_text("%u°", bearing);
}

// Reads the start of the text that status_text() builds, such as "Stale / 5", so a renamed entry
// in kStatusNames must be renamed here too. Any other text counts as live.
RowTally::Kind RowTally::kind_of(std::string_view status) {
  if (status.starts_with("Stale")) return Kind::STALE;
  if (status.starts_with("Hidden")) return Kind::HIDDEN;
  return Kind::LIVE;
}

// LIVE has no counter of its own; summary() gets it by subtraction.
void RowTally::count(Kind k, int by) {
  if (k == Kind::STALE) stale_ += by;
  if (k == Kind::HIDDEN) hidden_ += by;
}

void RowTally::set(uint32_t id, std::string_view status) {
  const Kind k = kind_of(status);
  auto [it, added] = kinds_.try_emplace(id, k);
  // A known row gives back its old kind before the new one is counted, so repeating the same
  // status leaves the totals as they were.
  if (!added) {
    count(it->second, -1);
    it->second = k;
  }
  count(k, 1);
}

void RowTally::remove(uint32_t id) {
  auto it = kinds_.find(id);
  if (it == kinds_.end()) return;
  count(it->second, -1);
  kinds_.erase(it);
}

void RowTally::clear() {
  kinds_.clear();
  stale_ = hidden_ = 0;
}

// The qualified name is needed because the member function hides the free one.
std::string RowTally::summary() const { return radar_rows::summary(rows(), stale_, hidden_); }

std::string summary(size_t rows, size_t stale, size_t hidden) {
  std::string s = printf_text("Targets: %d", int(rows));
  // Stale and hidden together must not exceed rows, or this unsigned subtraction wraps. Live is
  // shown only beside another count: 5 rows, all live, give just "Targets: 5".
  const size_t live = rows - stale - hidden;
  if (live > 0 && (stale > 0 || hidden > 0)) s += printf_text("\tLive: %d", int(live));
  if (stale > 0) s += printf_text("\tStale: %d", int(stale));
  if (hidden > 0) s += printf_text("\tHidden: %d", int(hidden));
  return s;
}

}  // namespace radar_rows
