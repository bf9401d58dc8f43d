// SPDX-License-Identifier: GPL-3.0-or-later
// The LTM and MAVLink handlers' rules as tables on a core whose link stays closed, each
// message handed to the dispatcher as the link would: the satellites told, the capacity
// estimator, the heading anomaly, the heartbeat's arming and mode maps, the GPS course
// flag, attitude, the RSSI, the RC-mode ranges, the values MAVLink marks as not measured,
// STATUSTEXT, short frames, and the session-log records the real Logger writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "conf_folder.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core_harness.hpp"
#include "flight_support.hpp"
#include "le_bytes.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "mavlink_messages.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using C = MSPCmds;
using F = AppState::Flight;
using Bytes = std::vector<uint8_t>;
namespace mavmsg = mavlink_messages;

namespace {

constexpr int32_t kLat = 509530000, kLon = -14260000;

// The length handed over is the payload's own size, so a test makes a short frame just by passing
// fewer bytes. The call goes straight into the dispatcher, and the effects can be checked as soon
// as it returns.
void frame(CoreHarness& h, C cmd, const Bytes& p) {
  h.dispatcher().handle_serial(cmd, p, static_cast<unsigned>(p.size()), 0, false);
}

// Seven bytes, little-endian: voltage in mV, consumption in mAh, RSSI, airspeed, then the flags. A
// voltage of 0 keeps the battery's voltage logic out of a test.
Bytes s_frame(uint16_t mv, uint16_t mah, uint8_t flags, uint8_t rssi = 0) {
  return le::Writer().u16(mv).u16(mah).u8(rssi).u8(0).u8(flags).take();
}
// Fourteen bytes. The last one packs two values: the satellites in the upper six bits and the fix
// type in the lower two, so 12 satellites with a 3D fix are 12 << 2 | 3 = 51.
Bytes g_frame(int32_t lat, int32_t lon, uint8_t speed, int32_t alt_cm, uint8_t sats_byte) {
  return le::Writer().i32(lat).i32(lon).u8(speed).i32(alt_cm).u8(sats_byte).take();
}
Bytes o_frame(int32_t lat, int32_t lon, int32_t alt_cm, uint8_t fix) {
  return le::Writer().i32(lat).i32(lon).i32(alt_cm).u8(1).u8(fix).take();
}

// The entries that begin with `prefix`.
std::vector<std::string> matching(const NeighbourLog& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : log.entries()) {
    // rfind with start 0 can match at the very beginning only, so this is a prefix test that does
    // not search the rest of the entry.
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

// The sounds played, by file name.
std::vector<std::string> plays(const NeighbourLog& log) {
  std::vector<std::string> out;
  for (const auto& e : log.entries()) {
    if (e.rfind("AudioPlayer.play(", 0) != 0) continue;
    const auto slash = e.rfind('/');
    // The length leaves out the closing parenthesis of the logged call. For
    // "AudioPlayer.play(/tmp/bleet.ogg)", 32 characters with the last slash at 21, it takes 32 -
    // 21 - 2 = 9 characters from 22: "bleet.ogg".
    out.push_back(e.substr(slash + 1, e.size() - slash - 2));
  }
  return out;
}

// A core with a closed link, the D-Bus server it reports to and a recorder of that server's
// signals. The member order matters: the recorder is destroyed first, then the server it is
// connected to, then the harness.
struct Core {
  Core() : h(CoreHarness::closed()) {
    signals.connect(server);
    h.core.set_server(&server);
  }
  // The server is destroyed before the harness, so the core has to let go of its pointer here,
  // while both still exist.
  ~Core() { h.core.set_server(nullptr); }
  CoreHarness h;
  TovoServer server;
  flight::ServerSignals signals;
};

// The bytes decode to 0, 10, 12 and 0 satellites. The opening 0 is no change from a fresh core and
// is not told, 10 is the step from none to some, 12 is still some, and the final 0 is the step
// back to none. That leaves a single message for 0 although two frames carry it.
TEST(LtmSatellites, ToldOnlyBetweenNoneAndSome) {
  Core c;
  const uint8_t bytes[] = {0x00, 0x2B, 0x33, 0x00};
  for (uint8_t b : bytes) frame(c.h, C::TG_FRAME, g_frame(kLat, kLon, 0, 0, b));
  // The satellite alarms tell the panel too (10 is back above the minimum); the rule of
  // the G frame adds only the changes between none and some.
  const auto told = matching(c.h.calls(), "NavStatus.sats(");
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), "NavStatus.sats(10, true)");
  EXPECT_EQ(told.back(), "NavStatus.sats(0, true)");
  EXPECT_EQ(c.h.calls().count("NavStatus.sats(12"), 0u) << c.h.calls().text();
  EXPECT_EQ(c.h.calls().count("NavStatus.sats(0"), 1u) << c.h.calls().text();
}

// Satellites stay at 10 while the two fix bits run through their four values. Rows 2 and 3 show
// that this set-up does place the craft, so the missing call in rows 0 and 1 is due to the fix
// alone.
TEST(LtmFixType, OnlyTwoAndThreeAreFixes) {
  struct Case {
    uint8_t fix;
    bool valid;
    std::string label;
  };
  const Case cases[] = {{0, false, "10 (nofix)"},
                        {1, false, "10 (nofix)"},
                        {2, true, "10 (2dfix)"},
                        {3, true, "10 (3dfix)"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k.fix));
    // A new core for each row, so that a valid fix or a logged call from the row before cannot
    // satisfy the checks.
    Core c;
    c.h.fakes.main_window.visible[MainWindow::DockItem::GPS_STATUS] = true;
    c.h.state().setup.follow = true;
    frame(c.h, C::TG_FRAME, g_frame(kLat, kLon, 0, 0, static_cast<uint8_t>(10 << 2 | k.fix)));
    EXPECT_EQ(c.h.state().flight.gps_valid, k.valid);
    EXPECT_NE(c.h.calls().text().find("sats=" + k.label + " "), std::string::npos)
        << c.h.calls().text();
    // Without a fix the craft is not placed.
    EXPECT_EQ(c.h.calls().count("Craft.set_lat_lon(") > 0, k.valid) << c.h.calls().text();
  }
}

// The current is worked out from the growth of the mAh count over the ticks since the count last
// changed. One mAh in 20 ticks of a tenth of a second is 3600 / 2 = 1800 mA, the 180 hundredths of
// an ampere wanted in the rows below.
TEST(LtmCapacity, EstimatorTable) {
  struct Step {
    uint32_t tick;
    uint16_t mah;
    uint16_t want_ca;  // the current afterwards
    const char* log;   // a line this frame logs (empty: none of the two below)
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // What differs between the rows is the reference point. In "rate" the repeated 100 does not move
  // it, so 101 is measured from tick 10 and not from 20. In "unset" the counts 0 and 65535 are
  // passed over, and tick 10 again stays the reference. A jump of 150 or a drop gives no current
  // but does become the new reference, so 251 at tick 40 is measured from tick 20.
  const Case cases[] = {
      {"rate", {{10, 100, 0, ""}, {20, 100, 0, ""}, {30, 101, 180, ""}}},
      {"jump", {{10, 100, 0, ""}, {20, 250, 0, "curr error 150"}, {40, 251, 180, ""}}},
      {"unset", {{10, 100, 0, ""}, {20, 0, 0, ""}, {25, 65535, 0, ""}, {30, 101, 180, ""}}},
      // A new battery: logged once, then the estimate goes on from the new count.
      {"drop",
       {{10, 500, 0, ""},
        {20, 300, 0, "Negative energy usage 500 300"},
        {30, 300, 0, ""},
        {40, 301, 180, ""}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Core c;
    LogTail log;
    // No voltage: the battery's first reading would start the connection's record afresh.
    for (const auto& s : k.steps) {
      // The tick counter is set by hand, which makes the interval exact and independent of how
      // fast the test runs.
      c.h.state().ticks.counter = s.tick;
      frame(c.h, C::TS_FRAME, s_frame(0, s.mah, 0));
      EXPECT_EQ(c.h.state().battery.curr.centi_amps, s.want_ca) << s.tick;
    }
    // Counted over the whole case, so a repeated message would show: in "drop" the second frame
    // with 300 must not be reported as negative usage again.
    EXPECT_EQ(log.lines_with("Negative energy usage").size(),
              std::string(k.name) == "drop" ? 1u : 0u);
    EXPECT_EQ(log.lines_with("curr error").size(), std::string(k.name) == "jump" ? 1u : 0u);
    for (const auto& s : k.steps) {
      if (*s.log) {
        EXPECT_EQ(log.lines_with(s.log).size(), 1u) << log.text();
      }
    }
  }
}

// The magnetometer check as "mag-sanity" configures it: the replays take the setting up
// when a replay ends, as they do at start.
struct HeadingCore {
  // The steps depend on their order: the setting is stored first, then a replay is ended so that
  // it is read, and after that the state is made that of a live, armed craft.
  HeadingCore() {
    auto& st = c.h.state();
    flight::set_key(c.h, "mag-sanity", "30,2");
    // The clean-up does its work only when a replay is marked as running, so one is pretended here
    // and taken back right after the call.
    st.link.replay = AppState::Link::REPLAY_TOVO;
    c.h.core.replays().cleanup_replay();
    st.link.replay = 0;
    st.setup.mag_angle = 30;
    st.setup.mag_time = 2;
    st.setup.mag_check = true;
    st.status.sensors = 1 | 4;  // accelerometer, compass
    st.flight.armed = true;
    // The alarm sound has to exist in the configuration folder to be found by name. The test reads
    // the play call from the log, so the file needs no real audio.
    conf.put("bleet.ogg", "OggS");
    // Drops what the pretended replay's clean-up logged, so that the tests see only calls caused
    // by their own frames.
    c.h.calls().clear();
  }
  // Takes the setting back for later tests. The body runs before the members are destroyed, so the
  // core it needs is still there.
  ~HeadingCore() { flight::set_key(c.h, "mag-sanity", ""); }
  testsupport::ConfFolder conf;
  Core c;
};

// The flight duration serves as the clock and is set by hand. An anomaly notes the duration at
// which it began; it is reported once it has lasted longer than the configured 2 s, and -1 means
// that none is running.
TEST(LtmHeading, AnomalyAfterTheTimeThreshold) {
  HeadingCore hc;
  ASSERT_TRUE(hc.c.h.core.replays().heading_check());
  auto& h = hc.c.h;
  auto& st = h.state();
  LogTail log;
  // Heading 10° against a course of 350°: 20° apart, within the 30° threshold.
  frame(h, C::TA_FRAME, le::Writer().i16(0).i16(0).i16(10).take());
  const int32_t step = 900;  // about 100 m a fix
  int32_t lat = kLat, lon = kLon;
  // Moves the position along a course and sends it as a 3D fix. The G frame has no course field,
  // so the course has to come from successive positions, and a change of direction needs a further
  // fix to show.
  auto fly = [&](double course_deg, uint8_t speed) {
    lat += static_cast<int32_t>(step * std::cos(course_deg * std::numbers::pi / 180));
    // A degree of longitude is shorter than one of latitude by the cosine of the latitude. At
    // 50.95° that is about 0.63, and its inverse, about 1.58, stretches the step so that the
    // course comes out as asked.
    lon += static_cast<int32_t>(step * std::sin(course_deg * std::numbers::pi / 180) * 1.58);
    frame(h, C::TG_FRAME, g_frame(lat, lon, speed, 1000, 12 << 2 | 3));
  };
  st.flight.duration = 10;
  fly(350, 5);
  fly(350, 5);
  EXPECT_NEAR(GPSInfo::get_cse(), 350, 2);
  EXPECT_EQ(hc.c.h.core.ltm_frames().heading_anomaly_start(), -1) << "20°, not 340°";
  // Heading 10° against a course of 90°: an anomaly from now.
  fly(90, 5);
  // The two directions are now 80° apart, more than the 30° allowed, and the start is the duration
  // of 10 set above.
  EXPECT_EQ(hc.c.h.core.ltm_frames().heading_anomaly_start(), 10);
  st.flight.duration = 12;
  fly(90, 5);
  EXPECT_TRUE(log.lines_with("Heading anomaly detected").empty()) << "2 s is not beyond 2 s";
  // 13 - 10 = 3 s is the first duration tried that is beyond the limit.
  st.flight.duration = 13;
  fly(90, 5);
  EXPECT_EQ(log.lines_with(" ****** Heading anomaly detected 10 ").size(), 1u) << log.text();
  EXPECT_TRUE(h.calls().contains("MapView.set_warning_text(HEADING ANOMALY)")) << h.calls().text();
  EXPECT_EQ(plays(h.calls()), std::vector<std::string>{"bleet.ogg"});
  // Raising the alarm also ends the running anomaly. It does not sound again with the next frame;
  // a new wait has to pass first.
  EXPECT_EQ(hc.c.h.core.ltm_frames().heading_anomaly_start(), -1);
  // Slow again: a new anomaly ends and the warning goes.
  fly(90, 5);
  EXPECT_EQ(hc.c.h.core.ltm_frames().heading_anomaly_start(), 13);
  // The course is as wrong as before and only the speed falls from 5 to 2, so it is the low speed
  // that ends the anomaly.
  fly(90, 2);
  EXPECT_EQ(hc.c.h.core.ltm_frames().heading_anomaly_start(), -1);
  EXPECT_TRUE(h.calls().contains("MapView.set_warning_text()"));
}

// The defaults of the message struct fill the remaining fields. The autopilot defaults to 0, which
// the handler takes for a real craft; the ground station test passes 8 instead.
Bytes heartbeat(uint32_t custom_mode, uint8_t type, uint8_t base_mode, uint8_t autopilot = 0) {
  mavmsg::Heartbeat m;
  m.custom_mode = custom_mode;
  m.type = type;
  m.base_mode = base_mode;
  m.autopilot = autopilot;
  return mavmsg::encode(m);
}

// 0x81 and 0x01 differ only in the top bit, MAVLink's armed flag, so the change from armed to
// disarmed can come from nothing else in the frame.
TEST(MavHeartbeat, ArmingFromBaseMode) {
  Core c;
  frame(c.h, C::MAVLINK_MSG_ID_HEARTBEAT, heartbeat(0, 2, 0x81));
  EXPECT_TRUE(c.h.state().flight.armed);
  EXPECT_EQ(c.h.state().ident.vers.mrtype, 3) << "a quadrotor";
  EXPECT_TRUE(c.h.calls().contains("MainWindow.set_armed_spinner(true)"));
  frame(c.h, C::MAVLINK_MSG_ID_HEARTBEAT, heartbeat(0, 2, 0x01));
  EXPECT_FALSE(c.h.state().flight.armed);
  EXPECT_TRUE(c.h.calls().contains("MainWindow.set_armed_spinner(false)"));
}

// The same custom mode means different things by firmware and vehicle type: for a plane, 5 is
// angle with current numbers but altitude hold with 0x020502. The server's state is coarser than
// the mode, as the failsafe landing shows, which it reports as RTH.
TEST(MavHeartbeat, ModeMapsByFirmwareAndVehicle) {
  struct Case {
    uint32_t fc_vers;
    uint8_t type;
    uint32_t custom_mode;
    MSPLTM mode;
    TovoServerState state;
  };
  using M = MSPLTM;
  using S = TovoServerState;
  // Version and type count together: under 0x020502 mode 1 is position hold for type 1 but acro
  // for type 10. A change to one map therefore needs the rows of the other types checked too.
  const Case cases[] = {
      // Older firmware numbers its plane modes otherwise: 1 is position hold.
      {0x020502, 1, 1, M::poshold, S::POSHOLD},
      {0x020600, 1, 1, M::acro, S::ACRO},
      {0x020600, 1, 12, M::poshold, S::POSHOLD},
      // Unidentified (MAVLink only): current firmware's numbers.
      {0, 1, 5, M::angle, S::ANGLE},
      {0, 1, 6, M::althold, S::ALTHOLD},
      {0, 1, 7, M::cruise, S::CRUISE},
      {0, 1, 13, M::launch, S::LAUNCH},
      {0, 1, 11, M::rth, S::RTH},
      {0x020502, 1, 5, M::althold, S::ALTHOLD},
      // Multirotor: stabilise is angle, 9 the failsafe landing, 22 a mode without a number.
      {0, 2, 0, M::angle, S::ANGLE},
      {0, 2, 9, M::land, S::RTH},
      {0, 2, 16, M::poshold, S::POSHOLD},
      {0, 2, 22, M::undefined, S::UNDEFINED},
      {0x020502, 2, 0, M::horizon, S::HORIZON},
      // Rovers and boats fly the plane modes.
      {0, 10, 12, M::poshold, S::POSHOLD},
      {0, 11, 10, M::waypoints, S::WP},
      {0x020502, 10, 1, M::acro, S::ACRO},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.fc_vers) + " type " + std::to_string(k.type) + " mode " +
                 std::to_string(k.custom_mode));
    // The mapping is checked by itself first, then through a whole heartbeat, so a failure tells a
    // wrong table from a wrong handler.
    EXPECT_EQ(MavlinkMessages::flight_mode(k.custom_mode, k.type, k.fc_vers), k.mode);
    Core c;
    // Has to be in place before the heartbeat, because the handler picks the mode map by it.
    c.h.state().ident.vers.fc_vers = k.fc_vers;
    frame(c.h, C::MAVLINK_MSG_ID_HEARTBEAT, heartbeat(k.custom_mode, k.type, 0x81));
    EXPECT_EQ(c.h.state().flight.last_mode, static_cast<uint8_t>(k.mode));
    EXPECT_EQ(c.server.get_state(), k.state);
  }
}

// The first heartbeat sets up values that a wrongly accepted one would visibly change: armed,
// position hold (9) and type 8. The second would disarm and replace both mode and type.
TEST(MavHeartbeat, GroundStationHeartbeatChangesNothing) {
  Core c;
  auto& st = c.h.state();
  frame(c.h, C::MAVLINK_MSG_ID_HEARTBEAT, heartbeat(12, 1, 0x81));
  ASSERT_TRUE(st.flight.armed);
  ASSERT_EQ(st.ident.vers.mrtype, 8);
  // A ground station or radio on the same link: disarmed, type 6, autopilot invalid.
  frame(c.h, C::MAVLINK_MSG_ID_HEARTBEAT, heartbeat(0, 6, 0, 8));
  EXPECT_TRUE(st.flight.armed);
  EXPECT_EQ(st.flight.last_mode, 9);
  EXPECT_EQ(st.ident.vers.mrtype, 8);
  EXPECT_EQ(c.server.get_state(), TovoServerState::POSHOLD);
  // Our own keep-alive says the same of itself.
  const auto ours = MavlinkMessages::own_heartbeat();
  // In wire order: four bytes of custom mode, type 6, autopilot 8, base mode, system status and
  // the protocol version 3.
  EXPECT_EQ(ours, (Bytes{0, 0, 0, 0, 6, 8, 0, 0, 3}));
  frame(c.h, C::MAVLINK_MSG_ID_HEARTBEAT, ours);
  EXPECT_TRUE(st.flight.armed);
}

// The course is in hundredths of a degree, so 9000 is 90°. 0xFFFF means that the course is unknown
// and sets the flag; the next frame, which differs in the course alone, clears it again.
TEST(MavGps, CourseFlagFollowsTheCog) {
  Core c;
  mavmsg::GpsRawInt g;
  g.lat = kLat;
  g.lon = kLon;
  g.fix_type = 3;
  g.satellites_visible = 12;
  g.cog = 0xFFFF;
  frame(c.h, C::MAVLINK_MSG_GPS_RAW_INT, mavmsg::encode(g));
  EXPECT_TRUE(c.h.state().msp.compass);
  g.cog = 9000;
  frame(c.h, C::MAVLINK_MSG_GPS_RAW_INT, mavmsg::encode(g));
  EXPECT_FALSE(c.h.state().msp.compass);
  EXPECT_DOUBLE_EQ(GPSInfo::get_cse(), 90.0);
}

// MAVLink sends radians and the display takes tenths of a degree, roll first. Roll -0.2 is
// -11.459° and gives -114; pitch 0.1 is 5.730° and gives -57 with its sign turned. LTM sends whole
// degrees and its pitch keeps the sign: 5 gives 50 and roll -3 gives -30.
TEST(MavAttitude, PitchAndHeadingInTenths) {
  Core c;
  mavmsg::Attitude a;
  a.pitch = 0.1f;
  a.roll = -0.2f;
  a.yaw = -1.0f;
  frame(c.h, C::MAVLINK_MSG_ATTITUDE, mavmsg::encode(a));
  EXPECT_TRUE(c.h.calls().contains("ArtWin.update(-114, -57, false)")) << c.h.calls().text();
  EXPECT_EQ(c.h.state().flight.heading, 303) << "-57.3° truncated, plus 360";
  // An LTM A frame heading of -90 is 270.
  frame(c.h, C::TA_FRAME, le::Writer().i16(5).i16(-3).i16(-90).take());
  EXPECT_EQ(c.h.state().flight.heading, 270);
  EXPECT_TRUE(c.h.calls().contains("ArtWin.update(-30, 50, false)")) << c.h.calls().text();
}

TEST(MavRcChannels, RssiOnlyWhileLogging) {
  struct Case {
    uint8_t rssi;
    int shown;  // -1: nothing shown
  };
  const Case cases[] = {{254, 1023}, {127, 511}, {0, 0}, {255, -1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k.rssi));
    Core c;
    testsupport::TempDir dir;
    mavmsg::RcChannelsRaw m;
    m.rssi = k.rssi;
    frame(c.h, C::MAVLINK_MSG_RC_CHANNELS_RAW, mavmsg::encode(m));
    // The frame before the logger starts must leave no trace. The single record counted at the end
    // proves the same for the file.
    EXPECT_EQ(c.h.calls().count("RadioStatus.update_rssi("), 0u);
    c.h.core.logger().start(dir.path());
    frame(c.h, C::MAVLINK_MSG_RC_CHANNELS_RAW, mavmsg::encode(m));
    c.h.core.logger().stop();
    const auto shown = matching(c.h.calls(), "RadioStatus.update_rssi(");
    if (k.shown < 0) {
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"RadioStatus.update_rssi(" +
                                                std::to_string(k.shown) + ", false)"});
    }
    const auto records = flight::session_records(c.h.core.logger().current_path());
    EXPECT_EQ(flight::count(records, "mavlink_rc_channels"), 1u) << records.size();
  }
}

// The text is channel:low:high, and the second argument is kept as the range's identifier. A text
// with two or four fields adds nothing.
TEST(MavRcModes, RangesOfTheSettings) {
  Core c;
  auto& mm = c.h.core.mavlink_messages();
  // The comparison is with the count found here, so the test does not depend on the list starting
  // out empty.
  const size_t before = mm.rc_ranges().size();
  mm.parse_rc_mav("5:1400:1600", -2);
  mm.parse_rc_mav("5:1400", -3);
  mm.parse_rc_mav("1:2:3:4", -3);
  ASSERT_EQ(mm.rc_ranges().size(), before + 1);
  EXPECT_EQ(mm.rc_ranges().back(), (MavlinkMessages::RcRange{1400, 1600, -2, 5}));
  const testsupport::LogCapture warnings;
  // A null text is refused with a logged message and leaves the list as it was.
  mm.parse_rc_mav(nullptr, -2);
  EXPECT_NE(warnings.text.find("s != NULL"), std::string::npos) << warnings.text;
  EXPECT_EQ(mm.rc_ranges().size(), before + 1);
}

// One message is filled in step by step. Consumption alone makes the battery figures valid but
// must not pass the absent current, -1, on as a measurement; only the third frame brings one,
// 12.34 A.
TEST(MavNotMeasured, AbsentValuesAreNoFigures) {
  Core c;
  auto& curr = c.h.state().battery.curr;
  mavmsg::BatteryStatus b;  // -1 current and consumption
  frame(c.h, C::MAVLINK_MSG_BATTERY_STATUS, mavmsg::encode(b));
  EXPECT_FALSE(curr.amps_valid);
  EXPECT_EQ(c.h.state().flight.odo.amps, 0);
  EXPECT_EQ(c.h.calls().count("NavStatus.current("), 0u);
  b.current_consumed = 420;
  frame(c.h, C::MAVLINK_MSG_BATTERY_STATUS, mavmsg::encode(b));
  EXPECT_TRUE(curr.amps_valid);
  EXPECT_EQ(curr.mah, 420u);
  EXPECT_EQ(c.h.state().flight.odo.amps, 0) << "no current was measured";
  b.current_battery = 1234;
  frame(c.h, C::MAVLINK_MSG_BATTERY_STATUS, mavmsg::encode(b));
  EXPECT_EQ(curr.centi_amps, 1234);
  EXPECT_EQ(c.h.state().flight.odo.amps, 1234);
  // SYS_STATUS without a voltage leaves the battery alone.
  mavmsg::SysStatus s;
  s.voltage_battery = 0xFFFF;
  frame(c.h, C::MAVLINK_MSG_ID_SYS_STATUS, mavmsg::encode(s));
  EXPECT_FALSE(c.h.state().battery.cells_detected);
  // 12600 mV is taken as three cells of 4.2 V.
  s.voltage_battery = 12600;
  frame(c.h, C::MAVLINK_MSG_ID_SYS_STATUS, mavmsg::encode(s));
  EXPECT_TRUE(c.h.state().battery.cells_detected);
  EXPECT_EQ(c.h.state().battery.cells, 3);
}

TEST(MavOrigin, ZeroZeroIsNoHome) {
  Core c;
  auto& f = c.h.state().flight;
  // Both flags are set so that the craft counts as already armed, not as arming with the next
  // frame.
  f.armed = f.prev_armed = true;
  // The controller sends the origin at 0,0 before it has a home of its own.
  frame(c.h, C::MAVLINK_MSG_GPS_GLOBAL_ORIGIN, mavmsg::encode(mavmsg::GpsGlobalOrigin{0, 0, 0}));
  EXPECT_FALSE(f.home_known);
  EXPECT_EQ(c.signals.count("home-changed("), 0u);
  // The altitude is in millimetres, so 52000 appears as 52 in the signal.
  frame(c.h, C::MAVLINK_MSG_GPS_GLOBAL_ORIGIN,
        mavmsg::encode(mavmsg::GpsGlobalOrigin{kLat, kLon, 52000}));
  EXPECT_TRUE(f.home_known);
  EXPECT_TRUE(c.signals.has("home-changed(50.953, -1.426, 52)")) << c.signals.text();
}

TEST(MavStatusText, TrimmedCutAtZeroAndAtFiftyCharacters) {
  const std::string fifty(50, 'x');
  struct Case {
    Bytes payload;
    std::string text;
  };
  // Builds a payload as it is on the wire: the severity in the first byte and the text after it,
  // without a terminating zero.
  auto with = [](uint8_t sev, const std::string& t) {
    Bytes b(t.size() + 1);
    b[0] = sev;
    std::copy(t.begin(), t.end(), b.begin() + 1);
    return b;
  };
  // The text with the zero inside is given its length, 5, since a plain literal would already end
  // at "ab" and the cut would go untested. The last row is a severity without text and must give
  // an empty string, not a read past the end.
  const Case cases[] = {
      {with(4, "  UNABLE TO ARM  "), "UNABLE TO ARM"},
      {with(6, fifty), fifty},
      {with(6, fifty + "yyy"), fifty},
      {with(6, std::string("ab\0cd", 5)), "ab"},
      {Bytes{6}, ""},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(MavlinkMessages::status_text(k.payload), k.text);
  }
  Core c;
  LogTail log;
  frame(c.h, C::MAVLINK_MSG_STATUSTEXT, with(4, "UNABLE TO ARM"));
  EXPECT_EQ(log.lines_with("mavstatus (4) UNABLE TO ARM").size(), 1u);
}

TEST(LtmShortFrames, LoggedAndIgnored) {
  Core c;
  LogTail log;
  // Round brackets make 13 bytes of 0x55; braces would make two. Each of the three payloads is one
  // byte short. In the G and S frames the missing byte is the last one, with the satellites or the
  // flags, so a handler that went on would read beyond the data.
  frame(c.h, C::TG_FRAME, Bytes(13, 0x55));
  frame(c.h, C::TS_FRAME, Bytes(6, 0xFF));
  frame(c.h, C::TA_FRAME, Bytes(5, 0x7F));
  EXPECT_EQ(log.lines_with("LTM G: short frame, 13 of 14 bytes, ignored").size(), 1u);
  EXPECT_EQ(log.lines_with("LTM S: short frame, 6 of 7 bytes, ignored").size(), 1u);
  EXPECT_EQ(log.lines_with("LTM A: short frame, 5 of 6 bytes, ignored").size(), 1u);
  EXPECT_FALSE(c.h.state().flight.armed);
  EXPECT_EQ(c.h.state().flight.nsats, 0);
}

// The Ta current is kept apart as the controller's own figure. During a blackbox replay the S
// frame shows this 25.00 A instead of an estimate from its mAh count, while the count itself, 300,
// is still taken.
TEST(ReplayFrames, CurrentDurationSticks) {
  Core c;
  frame(c.h, C::Ta_FRAME, le::Writer().u16(2500).take());
  EXPECT_EQ(c.h.state().battery.curr.fc_centi_amps, 2500);
  EXPECT_EQ(c.h.state().flight.odo.amps, 2500);
  frame(c.h, C::Tq_FRAME, le::Writer().u16(95).take());
  EXPECT_EQ(c.h.state().flight.duration, 95);
  frame(c.h, C::Tr_FRAME, le::Writer().i16(1).i16(-2).i16(3).i16(-4).take());
  EXPECT_TRUE(c.h.calls().contains("SticksStickWindow.update(1, -2, 3, -4)")) << c.h.calls().text();
  // A blackbox replay's S frame shows the replayed current.
  c.h.state().link.replay = AppState::Link::REPLAY_BBOX;
  frame(c.h, C::TS_FRAME, s_frame(0, 300, 0));
  EXPECT_EQ(c.h.state().battery.curr.centi_amps, 2500);
  EXPECT_EQ(c.h.state().battery.curr.mah, 300u);
  c.h.state().link.replay = 0;
  // An x frame outside a replay only logs: the clean-up has no replay to end.
  LogTail log;
  c.h.calls().clear();
  frame(c.h, C::Tx_FRAME, Bytes{6});
  EXPECT_EQ(log.lines_with("Replay disarm").size(), 1u) << log.text();
  EXPECT_TRUE(log.lines_with("Replay complete").empty());
  EXPECT_EQ(c.h.calls().count("MainWindow."), 0u) << c.h.calls().text();
}

// Six kinds of frame are sent once each between start and stop, and each has to leave one record
// of its own type. The file is read after the logger has stopped.
TEST(TelemetryLog, RecordsWrittenWhileLogging) {
  Core c;
  testsupport::TempDir dir;
  c.h.core.logger().start(dir.path());
  frame(c.h, C::TO_FRAME, o_frame(kLat, kLon, 5200, 1));
  frame(c.h, C::TX_FRAME, le::Writer().u16(150).u8(0).u8(3).u8(2).u8(0).take());
  frame(c.h, C::MAVLINK_MSG_ID_HEARTBEAT, heartbeat(0, 1, 0x01));
  mavmsg::SysStatus s;
  s.voltage_battery = 11100;
  frame(c.h, C::MAVLINK_MSG_ID_SYS_STATUS, mavmsg::encode(s));
  mavmsg::RcChannelsRaw rc;
  // The channels all differ, so finding 1800 in the record shows that the last of the eight was
  // written.
  rc.chan = {1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800};
  frame(c.h, C::MAVLINK_MSG_RC_CHANNELS_RAW, mavmsg::encode(rc));
  frame(c.h, C::MAVLINK_MSG_GPS_GLOBAL_ORIGIN,
        mavmsg::encode(mavmsg::GpsGlobalOrigin{kLat, kLon, 52000}));
  c.h.core.logger().stop();
  const auto records = flight::session_records(c.h.core.logger().current_path());
  for (const char* type :
       {"ltm_raw_oframe", "ltm_xframe", "mavlink_heartbeat", "mavlink_sys_status",
        "mavlink_rc_channels", "mavlink_gps_global_origin"}) {
    EXPECT_EQ(flight::count(records, type), 1u) << type;
  }
  // Looks only at the first record of the type, which is enough as the counts above are 1. The
  // closing quote in the search keeps a type from matching a longer name that starts the same way.
  auto holds = [&](const char* type, const char* part) {
    for (const auto& r : records) {
      if (r.find(std::string("\"type\":\"") + type + "\"") != std::string::npos) {
        return r.find(part) != std::string::npos;
      }
    }
    return false;
  };
  // The records keep the raw integers of the message: latitude times 1e7 here, and millimetres for
  // the origin's altitude below.
  EXPECT_TRUE(holds("ltm_raw_oframe", "509530000")) << records.size();
  EXPECT_TRUE(holds("mavlink_rc_channels", "1800"));
  EXPECT_TRUE(holds("mavlink_sys_status", "11100"));
  EXPECT_TRUE(holds("mavlink_gps_global_origin", "52000"));
}

}  // namespace
