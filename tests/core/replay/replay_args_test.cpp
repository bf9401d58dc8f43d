// SPDX-License-Identifier: GPL-3.0-or-later
// The converters' command lines, and the texts the log choosers read and show.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "core/replay/log_index.hpp"
#include "core/replay/replay_args.hpp"

namespace {

using Argv = std::vector<std::string>;

// Checks functions that turn values into argument lists and text into values, without starting a
// converter or a main loop. The ReplayArgs tests compare whole argument lists, so the order of
// options counts as well as their presence. The LogIndex tests feed single lines of decoder or
// indexer output to the parsers, where an empty optional means that the line is not of the wanted
// kind. Outside their arguments, the results can depend on the working directory, the numeric
// locale and TZ, which the tests read or set themselves.
TEST(ReplayArgs, TransmitterConverterCommandLines) {
  struct Case {
    const char* name;
    replay_args::Otx a;
    Argv want;
  };
  // Port, index, type and file stay fixed, so the cases differ only in converter, duration, delay
  // and mission.
  const auto otx = [](bool trailcast, int duration, bool delay = true,
                      std::optional<std::string> mission = std::nullopt) {
    replay_args::Otx a;
    a.trailcast = trailcast;
    a.mission = std::move(mission);
    a.port = 40123;
    a.index = 2;
    a.delay = delay;
    a.type = 3;
    a.duration = duration;
    a.file = "/logs/f.csv";
    return a;
  };
  // The interval depends on converter and duration. trailcast gets 200 for 1200 s and 100 for both
  // 600 s and 0; helmscan gets 200 for 1200 s and no interval for the other two. Turning the delay
  // off adds "--fast" between index and type.
  const Case cases[] = {
      {"1200 s with trailcast",
       otx(true, 1200),
       {"trailcast", "-device", "udp://localhost:40123", "--index", "2", "--type", "3", "-interval",
        "200", "/logs/f.csv"}},
      {"600 s with trailcast",
       otx(true, 600),
       {"trailcast", "-device", "udp://localhost:40123", "--index", "2", "--type", "3", "-interval",
        "100", "/logs/f.csv"}},
      {"600 s with helmscan",
       otx(false, 600),
       {"helmscan", "-d", "udp://localhost:40123", "--index", "2", "--type", "3", "/logs/f.csv"}},
      {"1200 s with helmscan",
       otx(false, 1200),
       {"helmscan", "-d", "udp://localhost:40123", "--index", "2", "--type", "3", "-interval",
        "200", "/logs/f.csv"}},
      {"fast, with a mission",
       otx(true, 0, false, "/m/a.mission"),
       {"trailcast", "-mission", "/m/a.mission", "-device", "udp://localhost:40123", "--index", "2",
        "--fast", "--type", "3", "-interval", "100", "/logs/f.csv"}},
      {"helmscan takes no mission",
       otx(false, 0, false, "/m/a.mission"),
       {"helmscan", "-d", "udp://localhost:40123", "--index", "2", "--fast", "--type", "3",
        "/logs/f.csv"}},
  };
  for (const auto& c : cases) EXPECT_EQ(replay_args::otx(c.a), c.want) << c.name;
}

TEST(ReplayArgs, BlackboxPipeConverterCommandLines) {
  replay_args::Logcaster a;
  a.fd = 9;
  a.index = 1;
  a.type = 8;
  a.decoder = "blackbox_decode";
  a.file = "/logs/LOG00001.TXT";
  EXPECT_EQ(replay_args::logcaster(a),
            (Argv{"logcaster.rb", "--fd", "9", "-i", "1", "-t", "8", "--decoder", "blackbox_decode",
                  "/logs/LOG00001.TXT"}));
  // The same struct is changed step by step, so later expectations keep the earlier settings: "-f"
  // from delay = false stays to the end.
  a.delay = false;
  // The options are bits: 1 gives "-g" and 2 gives "-G", so 3 gives both. The interval for 1200 s
  // is 200000 here, where the UDP converters take 200.
  a.options = 3;
  a.duration = 1200;
  EXPECT_EQ(replay_args::logcaster(a),
            (Argv{"logcaster.rb", "--fd", "9", "-i", "1", "-t", "8", "--decoder", "blackbox_decode",
                  "-f", "-g", "-G", "-I", "200000", "/logs/LOG00001.TXT"}));
  a.options = 2;
  a.duration = 600;  // not over 600: no "-I"
  EXPECT_EQ(replay_args::logcaster(a),
            (Argv{"logcaster.rb", "--fd", "9", "-i", "1", "-t", "8", "--decoder", "blackbox_decode",
                  "-f", "-G", "/logs/LOG00001.TXT"}));
  // Joining adds no quotes, so the border around "b c" is lost. The result is text to read, not a
  // command line to split again.
  EXPECT_EQ(replay_args::joined({"a", "b c", "d"}), "a b c d");
}

// A file named like an option reaches the converter as a path, never as an option.
TEST(ReplayArgs, LogFilesAreHandedOnAsAbsolutePaths) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  replay_args::Logcaster a;
  a.file = "-f";
  // The file is the last argument, so back() picks it out whatever options come before it.
  EXPECT_EQ(replay_args::logcaster(a).back(), std::string(cwd) + "/-f");
  replay_args::Otx o;
  o.file = "--fast.csv";
  EXPECT_EQ(replay_args::otx(o).back(), std::string(cwd) + "/--fast.csv");
  EXPECT_EQ(replay_args::absolute("/a/b"), "/a/b");
}

TEST(LogIndex, DecoderTableAndBannerLines) {
  // The three numbers are the log's index, start offset and size; the size, 200000, is the last of
  // them.
  auto r = log_index::table_row("    2          5000        200000");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->log, 2);
  EXPECT_EQ(r->size, 200000);
  EXPECT_TRUE(r->real());
  EXPECT_FALSE(log_index::table_row("    1             0          5000")->real());
  // A size of exactly 10240 does not yet count as a real log.
  EXPECT_FALSE(log_index::table_row("    1             0         10240")->real());
  // The table's title and column heads share the output with its rows, so they must be refused and
  // not read as numbers.
  EXPECT_FALSE(log_index::table_row("There are 2 logs in this file:"));
  EXPECT_FALSE(log_index::table_row("Index  Start offset  Size (bytes)"));
  EXPECT_TRUE(log_index::single_log_banner("Log 1 of 1, start 00:01.000"));
  EXPECT_FALSE(log_index::single_log_banner("\n"));

  EXPECT_EQ(log_index::duration_text("Log 1 of 2, start 00:01.000, end 12:31.600, duration "
                                     "12:30.600\n"),
            "12:30.600");
  // Without the terminator the last character stays.
  EXPECT_EQ(log_index::duration_text("Log 2 of 2, start 00:01.000, duration 01:05.000"),
            "01:05.000");
  EXPECT_FALSE(log_index::duration_text("Log 1 of 1, start 00:01.000, end 00:02.000\n"));
  EXPECT_FALSE(log_index::duration_text("Log duration 1:00\n"));  // too early in the line
  // A line that begins as an error gives no duration, although it ends just like a line that has
  // one.
  EXPECT_FALSE(log_index::duration_text("Error: duration of nothing, duration 1:00\n"));
}

TEST(LogIndex, MinutesSecondsAndVideoOffsets) {
  // Seconds are rounded to the nearest whole: 12 * 60 + 30.6 is 750.6 and gives 751, while 750.4
  // gives 750.
  EXPECT_EQ(log_index::ms_to_seconds("12:30.600"), 751);
  EXPECT_EQ(log_index::ms_to_seconds("12:30.400"), 750);
  EXPECT_EQ(log_index::ms_to_seconds("62:05"), 3725);
  // Text without exactly one colon gives 0 and not an error, so a caller cannot tell it from a
  // zero duration.
  EXPECT_EQ(log_index::ms_to_seconds("754"), 0);
  EXPECT_EQ(log_index::ms_to_seconds("1:2:3"), 0);
  EXPECT_EQ(log_index::seconds_to_ms(754), "12:34");
  EXPECT_EQ(log_index::seconds_to_ms(3725), "62:05");
  // The sign of the minutes covers the seconds too: -1 and 30 mean -(60 + 30) s, not -30 s. Below,
  // 2 * 60 + 5.5 is 125.5 s.
  EXPECT_EQ(log_index::video_offset_ns("-1", "30"), -90000000000LL);
  EXPECT_EQ(log_index::video_offset_ns("2", "5.5"), 125500000000LL);
  EXPECT_EQ(log_index::video_offset_ns("0", "0"), 0);
  // The seconds are read with a point whatever the user's locale.
  const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(log_index::video_offset_ns("2", "5.5"), 125500000000LL);
  if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(LogIndex, StartTimes) {
  EXPECT_EQ(log_index::start_time_header("H Log start datetime:2024-06-01T10:20:30.000+01:00\n"),
            "2024-06-01T10:20:30.000+01:00");
  // The last line of a file without its newline keeps its last character.
  EXPECT_EQ(log_index::start_time_header("H Log start datetime:2024-06-01T10:20:30.000Z"),
            "2024-06-01T10:20:30.000Z");
  EXPECT_FALSE(log_index::start_time_header("H Firmware revision:INAV 7.1.0\n"));

  const std::string start = "2024-06-01T10:20:30.000+01:00";
  EXPECT_EQ(log_index::formatted_start(start, "Log"), "2024-06-01 10:20:30 +01:00");
  EXPECT_EQ(log_index::formatted_start(start, "UTC"), "2024-06-01 09:20:30 UTC");
  // London is an hour ahead of UTC in June, hence BST and the same clock time as in the log.
  EXPECT_EQ(log_index::formatted_start(start, "Europe/London"), "2024-06-01 10:20:30 BST");
  // No zone in the text: UTC.
  EXPECT_EQ(log_index::formatted_start("2024-01-02T03:04:05", "UTC"), "2024-01-02 03:04:05 UTC");
  g_setenv("TZ", "Asia/Tokyo", TRUE);
  // 09:20:30 UTC plus nine hours is 18:20:30. Without a choice the result is the same as for
  // "Local".
  EXPECT_EQ(log_index::formatted_start(start, "Local"), "2024-06-01 18:20:30 JST");
  EXPECT_EQ(log_index::formatted_start(start, std::nullopt), "2024-06-01 18:20:30 JST");
  g_unsetenv("TZ");
  EXPECT_EQ(log_index::formatted_start("0000-01-01T00:00:00.000+00:00", "UTC"), "Invalid");
  // The epoch is a valid time, but it is shown as Invalid, like year 0 and text that does not
  // parse.
  EXPECT_EQ(log_index::formatted_start("1970-01-01T00:00:00Z", "UTC"), "Invalid");
  EXPECT_EQ(log_index::formatted_start("not a time", "UTC"), "Invalid");
}

TEST(LogIndex, MergedCsvColumnsAndFixes) {
  // Columns are found by name, with the spaces after the commas ignored: fix 2, satellites 3,
  // latitude 4, longitude 5. good_fix then reads rows by these positions.
  auto cols = log_index::gps_columns(
      "loopIteration, time (us), GPS_fixType, GPS_numSat, GPS_coord[0], GPS_coord[1], "
      "GPS_altitude\n");
  ASSERT_TRUE(cols);
  auto fix = log_index::good_fix("1, 100, 2, 9, 50.9106400, -1.5355000, 40\n", *cols);
  ASSERT_TRUE(fix);
  EXPECT_DOUBLE_EQ(fix->lat, 50.91064);
  EXPECT_DOUBLE_EQ(fix->lon, -1.5355);
  EXPECT_FALSE(log_index::good_fix("1, 100, 1, 9, 50.9, -1.5", *cols));  // no 3D fix
  EXPECT_FALSE(log_index::good_fix("1, 100, 2, 5, 50.9, -1.5", *cols));  // too few satellites
  // The row ends before the longitude in column 5, so it is refused before that field is read.
  EXPECT_FALSE(log_index::good_fix("1, 100, 2, 9, 50.9", *cols));        // short row
  // Without the satellite column no columns are returned, since a fix could not be judged.
  EXPECT_FALSE(log_index::gps_columns("time, GPS_fixType, GPS_coord[0], GPS_coord[1]"));
  // Fix and satellite columns after the coordinates are found too.
  auto late = log_index::gps_columns("time,GPS_coord[0],GPS_coord[1],x,GPS_fixType,GPS_numSat");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->fix, 4u);
  EXPECT_TRUE(log_index::good_fix("1,51.5,-0.1,0,2,12", *late));
  // Lines are trimmed, blank ones dropped, and the rest joined by one space.
  EXPECT_EQ(log_index::joined_errors({"Error: Log file is empty\n", "  (more)\n", "\n"}),
            "Error: Log file is empty (more)");
}

TEST(LogIndex, IndexerFlightLines) {
  // A flight line has exactly seven fields, of which the index, stamp, first line, last line and
  // seconds are used. The line count includes both ends: 2199 - 100 + 1 = 2100.
  auto f = log_index::flight_line("2,x,2024-06-01 10:20:30,100,2199,754,y\n");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->index, 2);
  EXPECT_EQ(f->stamp, "2024-06-01 10:20:30");
  EXPECT_EQ(f->duration, "12:34");
  EXPECT_EQ(f->lines, 2100);
  EXPECT_EQ(log_index::flight_line("3,x,t,1,2,3725,y")->duration, "62:05");
  EXPECT_FALSE(log_index::flight_line("1,x,t,1,2,0,y"));    // an empty flight
  EXPECT_FALSE(log_index::flight_line("1,x,t,1,2,abc,y"));  // no number
  EXPECT_FALSE(log_index::flight_line("1,x,t,1,2,9"));      // six fields
  EXPECT_FALSE(log_index::flight_line("1,x,t,1,2,9,y,z"));  // eight
}

}  // namespace
