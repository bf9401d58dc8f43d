// SPDX-License-Identifier: GPL-3.0-or-later
// log_index: reading what the blackbox decoder and the transmitter-log indexers print, and
// the texts the two log choosers show and read back.
//
// The decoder's log table ("%5d %13d %13d" rows), its single-log banner and duration lines,
// the merged CSV with its GPS columns, the start-time headers of the log file, and the
// indexers' 7-field flight lines. Pure functions, so both choosers and the bounding-box
// thread share them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace log_index {

// A decoder log table row: the log number, its offset and size in bytes.
struct TableRow {
  int log = 0;
  int offset = 0;
  int size = 0;
  // Smaller logs are aborted starts, not flights.
  bool real() const { return size > 10240; }
};
std::optional<TableRow> table_row(std::string_view line);

// The decoder has started decoding a file of one log ("Log 1 of ...").
bool single_log_banner(std::string_view line);

// The duration text ("MM:SS.mmm") of a decoder line "Log n of m, ..., duration MM:SS.mmm".
std::optional<std::string> duration_text(std::string_view line);

// "minutes:seconds" as whole seconds (the seconds rounded); 0 unless the text splits at ":"
// into exactly two parts.
int ms_to_seconds(std::string_view text);
// Seconds as the choosers show them, "%02d:%02d".
std::string seconds_to_ms(int seconds);

// The video start offset in ns from the minutes and seconds entries; negative when the
// minutes text starts with "-".
int64_t video_offset_ns(std::string_view minutes, std::string_view seconds);

// The start time of a log-file line "H Log start datetime:...".
std::optional<std::string> start_time_header(std::string_view line);
// A start time shown in the chosen zone ("Local", empty or none: local time; "Log": the
// zone written in the start time; else a zone identifier), as "%F %T %Z"; "Invalid" when it
// does not read or is not after the epoch.
std::string formatted_start(std::string_view start, std::optional<std::string_view> zone);

// The GPS columns of the decoder's merged CSV header, when all four are there.
struct GpsColumns {
  size_t fix = 0, sats = 0, lat = 0, lon = 0;
  size_t needed() const;  // the columns a row must have
};
std::optional<GpsColumns> gps_columns(std::string_view header);
// A row's position when it has a good fix (3D, more than five satellites).
struct Fix {
  double lat = 0, lon = 0;
};
std::optional<Fix> good_fix(std::string_view row, const GpsColumns& cols);

// The decoder's error lines as the status text shows them: stripped, joined with a blank.
std::string joined_errors(const std::vector<std::string>& lines);

// A transmitter-log indexer line: exactly 7 comma-separated fields, a non-zero duration.
struct Flight {
  int index = 0;
  std::string stamp;
  std::string duration;  // "%02d:%02d"
  int lines = 0;
};
std::optional<Flight> flight_line(std::string_view line);

// A line as read with its terminator, without it (a last line without one stays whole).
std::string_view chomp(std::string_view line);

}  // namespace log_index
