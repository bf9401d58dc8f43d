// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay/log_index.hpp"

#include <glib.h>

#include <cmath>
#include <cstdio>

#include "base/text.hpp"

namespace log_index {

// Small parsers and formatters over text lines. Line readers strip the terminator with chomp, cut
// the text into pieces and hand back an empty optional when the line is not of their kind, so a
// caller can offer them whatever line arrives. For positions, gps_columns runs once on the CSV
// header and its result is passed to good_fix with the rows below it. Nothing is kept between
// calls.
std::string_view chomp(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::optional<TableRow> table_row(std::string_view line) {
  // sscanf needs a terminated string, which a string_view does not promise, hence the copy. Text
  // after the third number is ignored.
  const std::string s(line);
  TableRow r;
  if (std::sscanf(s.c_str(), " %d %d %d", &r.log, &r.offset, &r.size) != 3) return std::nullopt;
  return r;
}

bool single_log_banner(std::string_view line) { return line.starts_with("Log 1 of"); }

std::optional<std::string> duration_text(std::string_view line) {
  if (!line.starts_with("Log ")) return std::nullopt;
  constexpr std::string_view key = " duration ";
  const auto at = line.find(key);
  // The key has to start beyond character 16. In "Log 1 of 3, start 00:01.000, duration 12:34.500"
  // it starts at 28 and "12:34.500" is returned; in "Log 1, duration 1:02" it starts at 6 and the
  // line is refused.
  if (at == std::string_view::npos || at <= 16) return std::nullopt;
  return std::string(chomp(line.substr(at + key.size())));
}

int ms_to_seconds(std::string_view text) {
  const auto parts = text::split(text, ':');
  if (parts.size() != 2) return 0;
  const int minutes = text::leading_int<int>(parts[0]);
  const double seconds = text::leading_double(parts[1]);
  // Rounding may carry into the next minute: "01:59.6" gives 60 + 60 = 120. "1:02:03" has three
  // parts and gives 0.
  return minutes * 60 + static_cast<int>(std::lround(seconds));
}

std::string seconds_to_ms(int seconds) {
  char buf[32];
  // Minutes are not folded into hours: 3725 becomes "62:05".
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

int64_t video_offset_ns(std::string_view minutes, std::string_view seconds) {
  // The sign is dropped here and taken from the text at the end, so seconds add to the size of the
  // offset: "-1" and "30" give -90 s. It also keeps "-0" with "5" negative, which the number 0
  // could not.
  const int64_t mins = std::llabs(text::leading_int<int64_t>(minutes));
  const double secs = text::leading_double(seconds);
  const auto ns = static_cast<int64_t>(std::llround((mins * 60 + secs) * 1e9));
  return text::strip(minutes).starts_with("-") ? -ns : ns;
}

std::optional<std::string> start_time_header(std::string_view line) {
  constexpr std::string_view key = "H Log start datetime:";
  if (!line.starts_with(key)) return std::nullopt;
  return std::string(chomp(line.substr(key.size())));
}

std::string formatted_start(std::string_view start, std::optional<std::string_view> zone) {
  const std::string s(start);
  GTimeZone* utc = g_time_zone_new_utc();
  // UTC applies only to a start time that names no zone itself. The date-time holds its own
  // reference to the zone, so ours can go at once.
  GDateTime* dt = g_date_time_new_from_iso8601(s.c_str(), utc);
  g_time_zone_unref(utc);
  if (!dt) return "Invalid";
  if (g_date_time_to_unix(dt) <= 0) {
    g_date_time_unref(dt);
    return "Invalid";
  }
  GTimeZone* tz = nullptr;
  if (!zone || zone->empty() || *zone == "Local") {
    tz = g_time_zone_new_local();
  } else if (*zone == "Log") {
    // In "2024-05-01T10:20:30.123+02:00" the offset "+02:00" starts at character 23, after three
    // decimals of the seconds.
    const std::string id(s.size() > 23 ? s.substr(23, 6) : std::string());
    tz = g_time_zone_new_identifier(id.c_str());
  } else {
    const std::string id(*zone);
    tz = g_time_zone_new_identifier(id.c_str());
  }
  // An identifier GLib does not know yields null; the time is then shown in UTC.
  if (!tz) tz = g_time_zone_new_utc();
  GDateTime* shown = g_date_time_to_timezone(dt, tz);
  gchar* text = g_date_time_format(shown, "%F %T %Z");
  std::string out = text ? text : "Invalid";
  g_free(text);
  g_date_time_unref(shown);
  g_date_time_unref(dt);
  g_time_zone_unref(tz);
  return out;
}

// Highest index plus one: columns 5, 6, 2 and 3 need a row of 7 fields.
size_t GpsColumns::needed() const { return std::max(std::max(fix, sats), std::max(lat, lon)) + 1; }

std::optional<GpsColumns> gps_columns(std::string_view header) {
  std::optional<size_t> fix, sats, lat, lon;
  // The whole header: a log may place its fix or satellite column after the coordinates.
  const auto names = text::split(chomp(header), ',');
  for (size_t i = 0; i < names.size(); ++i) {
    const auto name = text::strip(names[i]);
    if (name == "GPS_fixType")
      fix = i;
    else if (name == "GPS_numSat")
      sats = i;
    else if (name == "GPS_coord[0]")
      lat = i;
    else if (name == "GPS_coord[1]")
      lon = i;
  }
  if (!fix || !sats || !lat || !lon) return std::nullopt;
  return GpsColumns{*fix, *sats, *lat, *lon};
}

std::optional<Fix> good_fix(std::string_view row, const GpsColumns& cols) {
  const auto fields = text::split(chomp(row), ',');
  // Must come before the field accesses below; a cut-off row would be indexed past its end.
  if (fields.size() < cols.needed()) return std::nullopt;
  if (text::leading_int<int>(fields[cols.fix]) != 2) return std::nullopt;
  if (text::leading_int<int>(fields[cols.sats]) <= 5) return std::nullopt;
  return Fix{text::leading_double(fields[cols.lat]), text::leading_double(fields[cols.lon])};
}

std::string joined_errors(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    const auto s = text::strip(l);
    if (s.empty()) continue;
    // The blank goes in only once there is text, so skipped empty lines leave no double or leading
    // blanks.
    if (!out.empty()) out += ' ';
    out += s;
  }
  return out;
}

std::optional<Flight> flight_line(std::string_view line) {
  const auto f = text::split(chomp(line), ',');
  if (f.size() != 7) return std::nullopt;
  const auto duration = text::parse_number<int>(text::strip(f[5]));
  if (!duration || *duration == 0) return std::nullopt;
  Flight out;
  out.index = text::leading_int<int>(f[0]);
  out.stamp = std::string(f[2]);
  out.duration = seconds_to_ms(*duration);
  out.lines = text::leading_int<int>(f[4]) - text::leading_int<int>(f[3]) + 1;
  return out;
}

}  // namespace log_index
