// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/survey_build.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "base/input_parser.hpp"
#include "link/protocol/msp_action.hpp"
#include "survey/area_calc.hpp"

namespace {

// The altitude entry: its leading (signed) digits, 0 when there are none.
int32_t leading_int(const std::string& text) {
  const gint64 v = g_ascii_strtoll(text.c_str(), nullptr, 10);
  // Clamped before the cast, which would otherwise change the value: "3000000000" gives
  // 2147483647. Parsing stops at the first non-digit, so "20.7" gives 20.
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Appends printf output to s.
[[gnu::format(printf, 2, 3)]] void appendf(std::string& s, const char* format, ...) {
  char buf[128];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  // vsnprintf returns the length it wanted, which can exceed the buffer; the minimum keeps the
  // append to the 127 characters actually held.
  if (n > 0) s.append(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

}  // namespace

std::string SurveyBuild::wp_text(uint32_t number, bool rth) {
  std::string s = rth ? "▼WP" : "WP";
  s += ' ';
  s += std::to_string(number);
  return s;
}

std::string SurveyBuild::altitude_text(uint32_t metres) { return std::to_string(metres); }

std::string SurveyBuild::speed_text(double mps) {
  char buf[G_ASCII_DTOSTR_BUF_SIZE];
  return g_ascii_formatd(buf, sizeof buf, "%.17g", mps);
}

std::optional<int32_t> SurveyBuild::flight_time(size_t waypoints, double delay, double distance,
                                                double speed) {
  // Written as a negation so that a speed that is not a number is refused along with 0 and
  // negative ones.
  if (!(speed > 0)) return std::nullopt;
  const double t = static_cast<double>(waypoints) * delay + distance / speed;
  // Converting a double outside the int32_t range is undefined, so this test must precede the
  // cast. As an example, 10 waypoints with a delay of 3 and 1000 m at 2.5 m/s give 30 + 400 = 430
  // seconds.
  if (!std::isfinite(t) || std::fabs(t) >= 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(t);
}

std::string SurveyBuild::summary_text(const Mission& m) {
  std::string s = "Mission Data\n";
  appendf(s, "Points: %u\n", m.npoints);
  appendf(s, "Distance: %.1fm\n", m.distance);
  // Minutes are not split into hours: 430 seconds prints as 07:10, and 6000 as 100:00.
  appendf(s, "Flight time %02d:%02d\n", m.fly_time / 60, m.fly_time % 60);
  if (m.loiter_time != -1) appendf(s, "Loiter time: %ds\n", m.loiter_time);
  appendf(s, "Speed: %.1f m/s\n", m.nav_speed);
  appendf(s, "Altitude: %dm\n", m.max_alt);
  return s;
}

void SurveyBuild::build(std::span<const SPos> vertices, const SurveyParams& params,
                        const SurveySettings& settings) {
  area_.clear();
  // The row geometry works with x as longitude and y as latitude, the reverse of the member order
  // in SPos; the labels below swap them back.
  for (const SPos& v : vertices) area_.push_back({v.lon, v.lat});
  const double angle = input_parser::locale_parse(params.angle);
  const double separation = input_parser::locale_parse(params.rowsep);
  const auto turn = static_cast<std::uint8_t>(params.turn & 0xff);
  // A refused layout, such as one with no vertices or a separation of 0, returns with rows_
  // already cleared. The build then goes on without rows or labels, not with those of the build
  // before.
  AreaCalc::generateRows(area_, turn, angle, separation, rows_);

  row_count_ = static_cast<int>(rows_.size());
  labels_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Row i yields numbers 2i+1 and 2i+2, so the third row gets 5 and 6. Only the end of the last
    // row can carry the return-home mark.
    const bool last = i + 1 == rows_.size();
    labels_.push_back(
        {rows_[i].start.y, rows_[i].start.x, static_cast<uint32_t>(2 * i + 1), false});
    labels_.push_back(
        {rows_[i].end.y, rows_[i].end.x, static_cast<uint32_t>(2 * i + 2), last && params.rth});
  }

  const int32_t alt = leading_int(params.altitude);
  const double speed = input_parser::locale_parse(params.speed);
  const double delay = input_parser::locale_parse(params.delay);
  // Starting from a new Mission keeps the bounds and flight time of the previous build out of this
  // one, since the loop below only widens the bounds.
  mission_ = Mission();
  items_.clear();
  for (const WpLabel& l : labels_) {
    MissionItem it;
    it.no = static_cast<int32_t>(l.number);
    it.action = static_cast<int32_t>(MSPAction::WAYPOINT);
    it.lat = l.lat;
    it.lon = l.lon;
    it.alt = alt;
    items_.push_back(it);
    if (l.lat > mission_.maxy) mission_.maxy = l.lat;
    if (l.lat < mission_.miny) mission_.miny = l.lat;
    if (l.lon > mission_.maxx) mission_.maxx = l.lon;
    if (l.lon < mission_.minx) mission_.minx = l.lon;
  }
  if (params.rth) {
    MissionItem it;
    // Numbered after the last label: three rows give waypoints 1 to 6 and this item 7. It gets no
    // position here and takes no part in the bounds.
    it.no = static_cast<int32_t>(labels_.size() + 1);
    it.action = static_cast<int32_t>(MSPAction::RTH);
    it.param1 = settings.rth_autoland ? 1 : 0;
    items_.push_back(it);
  }
  // Counts the return-home item too, so this can be one more than the number of labels.
  mission_.npoints = static_cast<uint32_t>(items_.size());
  mission_.set_ways(items_);
  mission_.max_alt = alt;
  mission_.nav_speed = speed;
  // The centre is the middle of the bounding box, not an average of the waypoints.
  mission_.cy = (mission_.maxy + mission_.miny) / 2;
  mission_.cx = (mission_.maxx + mission_.minx) / 2;

  double distance = 0.0;
  int loiter = 0;
  const bool measured = mission_.calculate_distance(distance, loiter);
  mission_.distance = distance;
  mission_.loiter_time = loiter;
  // Cleared first, so that a build whose distance cannot be measured does not offer the summary of
  // an earlier one.
  summary_.reset();
  if (measured) {
    // A speed of 0 or no number has no finite flight time: the mission then keeps the
    // flight time of a new one, as it does without a default speed.
    if (settings.nav_speed != 0) {
      // Counts the labels, not npoints, so the return-home item adds no turn delay.
      if (auto t = flight_time(labels_.size(), delay, distance, speed)) mission_.fly_time = *t;
    }
    // Has to follow the flight time, which the text includes.
    summary_ = summary_text(mission_);
  }
  mission_.version = kVersion;
}
