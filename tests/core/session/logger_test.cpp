// SPDX-License-Identifier: GPL-3.0-or-later
// The session log writer: file naming and lifecycle, every record's members and order,
// the host description.
#include "core/session/logger.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <map>

#include "session_json.hpp"
#include "test_support.hpp"

namespace {

using sessiontest::Line;
using testsupport::TempDir;

std::vector<Line> read_log(const std::string& path) {
  std::vector<Line> out;
  for (const auto& text : testsupport::split_lines(testsupport::read_file(path))) {
    if (text.empty()) continue;
    auto l = sessiontest::parse(text);
    EXPECT_TRUE(l) << "not JSON: " << text;
    if (l) out.push_back(std::move(*l));
  }
  return out;
}

class LoggerTest : public ::testing::Test {
 protected:
  void TearDown() override { log.stop(); }

  // A log in a fresh folder; returns its path.
  std::string start() {
    log.start(dir.path());
    EXPECT_TRUE(log.get_is_logging());
    return log.current_path();
  }
  std::vector<Line> stop_and_read(const std::string& path) {
    log.stop();
    return read_log(path);
  }

  TempDir dir;
  Logger log;
};

TEST_F(LoggerTest, StartsWithEnvironmentRecordInAMissingDirectoryTree) {
  const std::string where = dir.file("a/b/c");
  log.start(where);
  ASSERT_TRUE(log.get_is_logging());
  const std::string path = log.current_path();
  EXPECT_EQ(path.rfind(where + "/tovo_", 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".log");
  // tovo_YYYY-MM-DD_HHMMSS.log
  EXPECT_EQ(path.size() - (where.size() + 1), std::string("tovo_2021-05-03_184210.log").size());

  auto lines = stop_and_read(path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].keys,
            (std::vector<std::string>{"type", "utime", "host", "tovoinfo", "tovoid"}));
  EXPECT_EQ(lines[0].str("type"), "environment");
  EXPECT_EQ(lines[0].str("host"), Logger::get_host_info());
  EXPECT_NEAR(lines[0].dbl("utime"), g_get_real_time() / 1e6, 5.0);
  // No whitespace: one compact object per line.
  EXPECT_EQ(lines[0].text.find(": "), std::string::npos);
}

TEST_F(LoggerTest, EmptyOrUnusableDirectoryLogsToTheWorkingDirectory) {
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  testsupport::write_file(dir.file("plainfile"), "x");
  for (const std::optional<std::string>& where :
       {std::optional<std::string>{}, std::optional<std::string>{""},
        std::optional<std::string>{dir.file("plainfile/sub")}}) {
    log.start(where);
    ASSERT_TRUE(log.get_is_logging());
    EXPECT_EQ(log.current_path().rfind("tovo_", 0), 0u) << log.current_path();
    EXPECT_TRUE(g_file_test(dir.file(log.current_path()).c_str(), G_FILE_TEST_IS_REGULAR));
  }
  log.stop();
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(LoggerTest, RestartNeverTruncatesAndFlushesTheOldLog) {
  const std::string first = start();
  log.log_time();
  log.altitude(12.5, -0.5);
  // Starting again (within the same second, usually) keeps the first file whole.
  const std::string second = start();
  log.altitude(1, 2);
  const std::string third = start();
  log.stop();
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  auto a = read_log(first);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1].str("type"), "altitude");
  EXPECT_EQ(read_log(second).size(), 2u);
  EXPECT_EQ(read_log(third).size(), 1u);

  // A name that is taken gets a numbered suffix after the same prefix.
  const std::string stem = first.substr(0, first.size() - 4);
  for (const auto& p : {second, third})
    if (p.substr(0, stem.size()) == stem) {
      EXPECT_TRUE(p == stem + "_1.log" || p == stem + "_2.log") << p;
    }
}

TEST_F(LoggerTest, WritersDoNothingWhileLoggingIsOff) {
  const std::string path = start();
  log.stop();
  EXPECT_FALSE(log.get_is_logging());
  log.altitude(1, 2);
  log.armed(true, 0, 1, 2, false);
  log.attitude(Logger::Roll{1}, Logger::Pitch{2}, Logger::Heading{3});
  VersInfo vi;
  log.fcinfo(nullptr, &vi, 0, 0, nullptr, nullptr, nullptr);
  log.gpssvinfo(std::vector<uint8_t>{1, 1, 2, 3, 4});
  EXPECT_EQ(read_log(path).size(), 1u);
}

TEST_F(LoggerTest, EveryRecordTypeWithItsMembersInOrder) {
  const std::string path = start();
  const double stamp = log.log_time();

  log.radio(MSP_RADIO{.rxerrors = 1,
                      .fixed_errors = 2,
                      .localrssi = 3,
                      .remrssi = 4,
                      .txbuf = 5,
                      .noise = 6,
                      .remnoise = 7});
  log.analog(MSP_ANALOG{.vbat = 126, .powermetersum = 1234, .rssi = 1000, .amps = -2});
  log.attitude(Logger::Roll{-12.5}, Logger::Pitch{3.25}, Logger::Heading{271});
  log.altitude(123.45, -1.5);
  log.status(MSP_NAV_STATUS{.gps_mode = 3,
                            .nav_state = 5,
                            .action = 1,
                            .wp_number = 7,
                            .nav_error = 2,
                            .target_bearing = -10});
  log.raw_gps(54.1234567, -4.7654321, 271.5, 12.34, -12, 2, 14, 123);
  log.comp_gps(181, 4321, 1);
  log.ltm_sframe(LTM_SFRAME{.vbat = 12600, .vcurr = 345, .rssi = 99, .airspeed = 12, .flags = 0x2B},
                 "armed failsafe Waypoints");
  log.ltm_oframe(LTM_OFRAME{.lat = 541234567, .lon = -47654321, .alt = 1, .osd = 1, .fix = 3});
  log.ltm_xframe(LTM_XFRAME{.hdop = 150, .hw_status = 1, .x_counter = 9, .disarm_reason = 4});
  log.gpssvinfo(std::vector<uint8_t>{2, 0, 10, 7, 40, 1, 22, 5, 33});
  log.wp_poll(MSP_WP{.wp_no = 3, .action = 1, .lat = 541234567, .lon = -47654321, .alt = 12345});
  log.mav_heartbeat(MavMAVLINK_HEARTBEAT{.custom_mode = 70000,
                                         .type = 1,
                                         .autopilot = 3,
                                         .base_mode = 209,
                                         .system_status = 4,
                                         .mavlink_version = 3});
  log.mav_sys_status(MavMAVLINK_SYS_STATUS{.onboard_control_sensors_present = 0xFFFFFFFF,
                                           .onboard_control_sensors_enabled = 2,
                                           .onboard_control_sensors_health = 3,
                                           .load = 500,
                                           .voltage_battery = 12600,
                                           .current_battery = -1,
                                           .drop_rate_comm = 1,
                                           .errors_comm = 2,
                                           .errors_count1 = 3,
                                           .errors_count2 = 4,
                                           .errors_count3 = 5,
                                           .errors_count4 = 6,
                                           .battery_remaining = -1});
  log.mav_gps_raw_int(MavMAVLINK_GPS_RAW_INT{.time_usec = 1234567890123ull,
                                             .lat = 541234567,
                                             .lon = -47654321,
                                             .alt = -1000,
                                             .eph = 120,
                                             .epv = 65535,
                                             .vel = 1234,
                                             .cog = 35999,
                                             .fix_type = 3,
                                             .satellites_visible = 12});
  log.mav_attitude(MavMAVLINK_ATTITUDE{.time_boot_ms = 4000000000u,
                                       .roll = 0.5f,
                                       .pitch = -0.25f,
                                       .yaw = 3.0f,
                                       .rollspeed = 0.125f,
                                       .pitchspeed = 0,
                                       .yawspeed = -1});
  log.mav_rc_channels(MavMAVLINK_RC_CHANNELS{.time_boot_ms = 10,
                                             .chan1_raw = 1000,
                                             .chan2_raw = 1100,
                                             .chan3_raw = 1200,
                                             .chan4_raw = 1300,
                                             .chan5_raw = 1400,
                                             .chan6_raw = 1500,
                                             .chan7_raw = 1600,
                                             .chan8_raw = 2000,
                                             .port = 1,
                                             .rssi = 254});
  log.mav_gps_global_origin(MavMAVLINK_GPS_GLOBAL_ORIGIN{
      .latitude = 541234567, .longitude = -47654321, .altitude = 55000});
  log.mav_vfr_hud(MavMAVLINK_VFR_HUD{.airspeed = 10.5f,
                                     .groundspeed = 11.25f,
                                     .alt = 100,
                                     .climb = -0.5f,
                                     .heading = -5,
                                     .throttle = 55});
  log.armed(true, 0, 0x1000005, 0x802F, true);

  auto lines = stop_and_read(path);
  ASSERT_EQ(lines.size(), 21u);

  using Keys = std::vector<std::string>;
  const std::map<std::string, Keys> members = {
      {"radio", {"rxerrors", "fixed_errors", "localrssi", "remrssi", "txbuf", "noise", "remnoise"}},
      {"analog", {"voltage", "power", "rssi", "amps"}},
      {"attitude", {"angx", "angy", "heading"}},
      {"altitude", {"estalt", "vario"}},
      {"status", {"gps_mode", "nav_mode", "action", "wp_number", "nav_error", "target_bearing"}},
      {"raw_gps", {"lat", "lon", "cse", "spd", "alt", "fix", "numsat", "hdop"}},
      {"comp_gps", {"bearing", "range", "update"}},
      {"ltm_raw_sframe", {"vbat", "vcurr", "rssi", "airspeed", "flags", "status"}},
      {"ltm_raw_oframe", {"lat", "lon", "fix"}},
      {"ltm_xframe", {"hdop", "sensorok", "count", "reason"}},
      {"gpssvinfo", {"no_sats", "satellites"}},
      {"wp_poll", {"wp_no", "wp_lat", "wp_lon", "wp_alt"}},
      {"mavlink_heartbeat",
       {"custom_mode", "mavtype", "autopilot", "base_mode", "system_status", "mavlink_version"}},
      {"mavlink_sys_status",
       {"onboard_control_sensors_present", "onboard_control_sensors_enabled",
        "onboard_control_sensors_health", "load", "voltage_battery", "current_battery",
        "drop_rate_comm", "errors_comm", "errors_count1", "errors_count2", "errors_count3",
        "errors_count4", "battery_remaining"}},
      {"mavlink_gps_raw_int",
       {"time_usec", "lat", "lon", "alt", "eph", "epv", "vel", "cog", "fix_type",
        "satellites_visible"}},
      {"mavlink_attitude",
       {"time_boot_ms", "roll", "pitch", "yaw", "rollspeed", "pitchspeed", "yawspeed"}},
      {"mavlink_rc_channels",
       {"time_boot_ms", "chan1_raw", "chan2_raw", "chan3_raw", "chan4_raw", "chan5_raw",
        "chan6_raw", "chan7_raw", "chan8_raw", "port", "rssi"}},
      {"mavlink_gps_global_origin", {"latitude", "longitude", "altitude"}},
      {"mavlink_vfr_hud", {"airspeed", "groundspeed", "alt", "climb", "heading", "throttle"}},
      {"armed", {"armed", "duration", "flags", "sensors", "telem"}},
  };
  std::map<std::string, const Line*> by_type;
  for (size_t i = 1; i < lines.size(); i++) {
    const Line& l = lines[i];
    const std::string type = l.str("type");
    SCOPED_TRACE(type);
    ASSERT_TRUE(members.count(type));
    Keys want = {"type", "utime"};
    want.insert(want.end(), members.at(type).begin(), members.at(type).end());
    EXPECT_EQ(l.keys, want);
    // Every record made for one message carries the stamp taken for it.
    EXPECT_DOUBLE_EQ(l.dbl("utime"), stamp);
    by_type[type] = &l;
  }
  ASSERT_EQ(by_type.size(), members.size());

  const Line& an = *by_type["analog"];
  EXPECT_DOUBLE_EQ(an.dbl("voltage"), 12.6);
  EXPECT_EQ(an.num("power"), 1234);
  EXPECT_EQ(an.num("amps"), 65534);  // the 16-bit value read as unsigned

  const Line& at = *by_type["attitude"];
  EXPECT_DOUBLE_EQ(at.dbl("angx"), -12.5);  // roll
  EXPECT_DOUBLE_EQ(at.dbl("angy"), 3.25);   // pitch
  EXPECT_EQ(at.num("heading"), 271);
  EXPECT_EQ(at.value_type("heading"), "int");

  EXPECT_DOUBLE_EQ(by_type["altitude"]->dbl("estalt"), 123.45);
  EXPECT_EQ(by_type["status"]->num("nav_mode"), 5);
  EXPECT_EQ(by_type["status"]->num("target_bearing"), 65526);

  const Line& gps = *by_type["raw_gps"];
  EXPECT_DOUBLE_EQ(gps.dbl("lat"), 54.1234567);
  EXPECT_DOUBLE_EQ(gps.dbl("lon"), -4.7654321);
  EXPECT_DOUBLE_EQ(gps.dbl("cse"), 271.5);
  EXPECT_EQ(gps.num("alt"), -12);
  EXPECT_EQ(gps.num("hdop"), 123);
  EXPECT_EQ(gps.value_type("lat"), "double");
  EXPECT_EQ(gps.value_type("numsat"), "int");

  EXPECT_EQ(by_type["comp_gps"]->num("bearing"), 181);
  EXPECT_EQ(by_type["ltm_raw_sframe"]->str("status"), "armed failsafe Waypoints");
  EXPECT_EQ(by_type["ltm_raw_sframe"]->num("flags"), 0x2B);
  EXPECT_EQ(by_type["ltm_raw_oframe"]->num("lon"), -47654321);
  EXPECT_EQ(by_type["ltm_xframe"]->num("reason"), 4);

  const Line& sv = *by_type["gpssvinfo"];
  EXPECT_EQ(sv.num("no_sats"), 2);
  JsonArray* sats = json_object_get_array_member(sv.obj(), "satellites");
  ASSERT_EQ(json_array_get_length(sats), 2u);
  JsonObject* s1 = json_array_get_object_element(sats, 1);
  EXPECT_EQ(json_object_get_int_member(s1, "channel"), 1);
  EXPECT_EQ(json_object_get_int_member(s1, "svid"), 22);
  EXPECT_EQ(json_object_get_int_member(s1, "quality"), 5);
  EXPECT_EQ(json_object_get_int_member(s1, "cno"), 33);

  const Line& wp = *by_type["wp_poll"];
  EXPECT_DOUBLE_EQ(wp.dbl("wp_lat"), 54.1234567);
  EXPECT_DOUBLE_EQ(wp.dbl("wp_alt"), 123.45);

  EXPECT_EQ(by_type["mavlink_heartbeat"]->num("mavtype"), 1);
  EXPECT_EQ(by_type["mavlink_heartbeat"]->num("custom_mode"), 70000);
  EXPECT_EQ(by_type["mavlink_sys_status"]->num("onboard_control_sensors_present"), 0xFFFFFFFFll);
  EXPECT_EQ(by_type["mavlink_sys_status"]->num("current_battery"), -1);
  EXPECT_EQ(by_type["mavlink_sys_status"]->num("battery_remaining"), -1);
  EXPECT_EQ(by_type["mavlink_gps_raw_int"]->num("time_usec"), 1234567890123ll);
  EXPECT_EQ(by_type["mavlink_gps_raw_int"]->num("alt"), -1000);
  EXPECT_EQ(by_type["mavlink_attitude"]->num("time_boot_ms"), 4000000000ll);
  EXPECT_DOUBLE_EQ(by_type["mavlink_attitude"]->dbl("pitch"), -0.25);
  EXPECT_EQ(by_type["mavlink_rc_channels"]->num("chan8_raw"), 2000);
  EXPECT_EQ(by_type["mavlink_rc_channels"]->num("rssi"), 254);
  EXPECT_EQ(by_type["mavlink_gps_global_origin"]->num("altitude"), 55000);
  EXPECT_DOUBLE_EQ(by_type["mavlink_vfr_hud"]->dbl("groundspeed"), 11.25);
  EXPECT_EQ(by_type["mavlink_vfr_hud"]->num("heading"), -5);

  const Line& arm = *by_type["armed"];
  EXPECT_TRUE(arm.boolean("armed"));
  EXPECT_EQ(arm.num("duration"), 0);
  EXPECT_EQ(arm.num("flags"), 0x1000005);
  EXPECT_EQ(arm.num("sensors"), 0x802F);
  EXPECT_TRUE(arm.boolean("telem"));
}

TEST_F(LoggerTest, ArmedDurationIsLeftOutWhenUnknown) {
  const std::string path = start();
  log.armed(false, -1, 4, 15, false);
  EXPECT_EQ(log.get_duration(), -1);
  log.armed(true, 75, 5, 15, false);
  EXPECT_EQ(log.get_duration(), 75);
  auto lines = stop_and_read(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines[1].has("duration"));
  EXPECT_EQ(lines[2].num("duration"), 75);
}

TEST_F(LoggerTest, NonFiniteNumbersKeepTheLineJson) {
  const std::string path = start();
  log.mav_vfr_hud(MavMAVLINK_VFR_HUD{.airspeed = std::numeric_limits<float>::quiet_NaN(),
                                     .groundspeed = std::numeric_limits<float>::infinity(),
                                     .alt = 3});
  auto lines = stop_and_read(path);
  ASSERT_EQ(lines.size(), 2u);  // read_log fails the test on a line that is not JSON
  EXPECT_EQ(lines[1].value_type("airspeed"), "null");
  EXPECT_EQ(lines[1].value_type("groundspeed"), "null");
  EXPECT_DOUBLE_EQ(lines[1].dbl("alt"), 3.0);
}

TEST_F(LoggerTest, InitRecordMembersByWhatTheControllerTold) {
  const std::string path = start();
  VersInfo bare;
  bare.mvers = 231;
  bare.mrtype = 3;
  bare.fc_family = 42;
  bare.board = "SPRF";
  bare.board_name = "SPRACINGF3";
  log.fcinfo(nullptr, &bare, 0x80000004u, 1, nullptr, nullptr, nullptr);

  VersInfo inav = bare;
  inav.fc_family = 3;
  inav.fc_var = "INAV";
  inav.fc_vers = 2 << 16 | 5 << 8 | 1;
  log.fcinfo("/tmp/m.mission", &inav, 4, 2, "ARM;ANGLE;", "Plane", "/dev/ttyACM0");

  inav.fc_git = "abcdef1";
  log.fcinfo(nullptr, &inav, 4, 0, nullptr, nullptr, "tcp://pilot:hunter2@10.0.0.1:5760");
  // A missing version record writes nothing.
  log.fcinfo(nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr);

  auto lines = stop_and_read(path);
  ASSERT_EQ(lines.size(), 4u);
  using Keys = std::vector<std::string>;
  EXPECT_EQ(lines[1].keys, (Keys{"type", "utime", "mwvers", "mrtype", "capability", "fctype",
                                 "profile", "fcboard", "fcname"}));
  EXPECT_EQ(lines[1].num("mwvers"), 231);
  EXPECT_EQ(lines[1].num("capability"), 0x80000004ll);
  EXPECT_EQ(lines[1].num("fctype"), 42);
  EXPECT_EQ(lines[1].str("fcboard"), "SPRF");

  EXPECT_EQ(lines[2].keys, (Keys{"type", "utime", "mission", "mwvers", "mrtype", "capability",
                                 "fctype", "profile", "fcboard", "fcname", "vname", "boxnames",
                                 "fc_var", "fc_verx", "fc_vers", "fc_vers_str", "source"}));
  EXPECT_EQ(lines[2].str("mission"), "/tmp/m.mission");
  EXPECT_EQ(lines[2].str("fc_verx"), "020501");
  EXPECT_EQ(lines[2].num("fc_vers"), 132353);
  EXPECT_EQ(lines[2].str("fc_vers_str"), "2.5.1");
  EXPECT_EQ(lines[2].str("boxnames"), "ARM;ANGLE;");
  EXPECT_EQ(lines[2].str("source"), "/dev/ttyACM0");

  EXPECT_EQ(lines[3].str("git_info"), "abcdef1");
  EXPECT_EQ(lines[3].str("source"), "tcp://pilot:****@10.0.0.1:5760");
  EXPECT_EQ(lines[3].text.find("hunter2"), std::string::npos);
}

TEST(LoggerHostInfo, PrettyNameFromOsRelease) {
  TempDir dir;
  struct Case {
    const char* text;
    const char* prefix;  // before the node name
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
       "\"Debian GNU/Linux 12 (bookworm)\" on "},
      // A later line wins; quotes inside go as well.
      {"PRETTY_NAME=First\nPRETTY_NAME=\"Sec\"ond\"\n", "\"Second\" on "},
      // A value holding "=" splits into three parts and does not count.
      {"PRETTY_NAME=\"a=b\"\n", ""},
      {"ID=debian\n", ""},
  };
  std::string sysname;
  const std::string bare = Logger::host_info_from(dir.file("missing"), &sysname);
  EXPECT_FALSE(sysname.empty());
  EXPECT_NE(bare.find(" running " + sysname + " "), std::string::npos) << bare;
  EXPECT_NE(bare[0], '"');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::write_file(dir.file("os-release"), c.text);
    EXPECT_EQ(Logger::host_info_from(dir.file("os-release"), nullptr), c.prefix + bare);
  }
}

}  // namespace
