// SPDX-License-Identifier: GPL-3.0-or-later
// The replay end to end: a log written by Logger, replayed by the relog thread into a
// pipe, read back by an ordinary link with its frame decoder on the main loop. Also
// pause, resume, stop, bad lines, missing logs and the mission hand-over.
#include "core/session/replay_thread.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/session/logger.hpp"
#include "core/session/session_log_mission.hpp"
#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"
#include "link/transport/mw_serial.hpp"
#include "main_loop.hpp"
#include "session_json.hpp"
#include "test_support.hpp"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::TempDir;

// One frame as the link delivered it. The payload is an owned copy, so tests can examine it long
// after the handler that received it has returned.
struct Received {
  MSPCmds code;
  Bytes payload;
  uint8_t dir;
};

// The reading side: a pipe whose read end an ordinary link decodes on the main loop.
class Rig {
 public:
  // The checks here are EXPECT, not ASSERT, because ASSERT returns from the enclosing function and
  // cannot be used in a constructor. Both handlers capture this, so a Rig has to stay where it was
  // built for as long as its reader can signal.
  Rig() {
    EXPECT_EQ(pipe(fds_), 0);
    reader_ = MWSerial::create_reader();
    EXPECT_TRUE(reader_->open_fd(fds_[0], -1, true));
    // The payload ends at len, not at the end of the span, so the copy takes len bytes and ignores
    // whatever the buffer holds beyond them.
    reader_->signal_serial_event().connect(
        [this](MSPCmds cmd, std::span<const uint8_t> buf, unsigned len, uint8_t dir, bool err) {
          EXPECT_FALSE(err);
          frames.push_back({cmd, Bytes(buf.begin(), buf.begin() + len), dir});
        });
    // This flag is how the tests learn that the writing side has closed its end of the pipe.
    reader_->signal_serial_lost().connect([this] { lost = true; });
  }
  ~Rig() {
    reader_->close();
    // After start() this entry is -1 and the descriptor belongs to the replay. Closing it here as
    // well could hit an unrelated descriptor that had been given the same number.
    if (fds_[1] >= 0) ::close(fds_[1]);
  }

  // Starts `replay` on the pipe's write end, which it then owns.
  std::thread start(ReplayThread& replay, const std::string& path, bool delay) {
    // The entry is cleared before run() is called, so the Rig gives up ownership even when the
    // replay refuses to start. A Rig therefore serves one start: a second would pass -1.
    const int fd = fds_[1];
    fds_[1] = -1;
    return replay.run(fd, path, delay);
  }

  // Pumps the main loop until the reader reports the loss; false means pump_until gave up first. A
  // pipe reports its end after the bytes written to it have been read, so this is the point at
  // which the tests compare the full list of frames.
  bool run_to_end() {
    return testsupport::pump_until([this] { return lost; });
  }

  std::vector<MSPCmds> codes() const {
    std::vector<MSPCmds> out;
    for (const auto& f : frames) out.push_back(f.code);
    return out;
  }

  // Filled by the handlers while the main loop is pumped on the test's own thread, which is why
  // the tests read both members without a lock even while the replay thread is running.
  std::vector<Received> frames;
  bool lost = false;

 private:
  int fds_[2] = {-1, -1};
  std::shared_ptr<MWSerial> reader_;
};

// The closing frames expected from a replay that started, whether its log ran out, was stopped,
// held a bad line or could not be read. A replay that is refused at the start sends none of them.
const std::vector<MSPCmds> kEndSequence = {MSPCmds::Tq_FRAME, MSPCmds::STATUS, MSPCmds::Tx_FRAME};

// Works on its own copy of the list. For example, with_end({ANALOG}) gives ANALOG, Tq_FRAME,
// STATUS, Tx_FRAME.
std::vector<MSPCmds> with_end(std::vector<MSPCmds> codes) {
  codes.insert(codes.end(), kEndSequence.begin(), kEndSequence.end());
  return codes;
}

// R appears only in the return type, so the caller must name it, as in decode<MSP_ANALOG>(f[9]).
// The size check ties the payload to the record's exact wire size, so surplus bytes at the end are
// reported too.
template <typename R>
R decode(const Received& f) {
  EXPECT_EQ(f.payload.size(), R::wire_size);
  return sede::read<R>(f.payload);
}

// "analog" lines at the given offsets from a start stamp.
std::string analog_log(const std::vector<double>& offsets, double start = 1700000000.0) {
  // The index marks each record: offsets {0, 0.1} give utime 1700000000.000000 with voltage 12.0
  // and power 0, then utime 1700000000.100000 with voltage 12.1 and power 1. The power returns as
  // powermetersum, so a test can tell which record a frame came from.
  std::string out;
  for (size_t i = 0; i < offsets.size(); i++) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "{\"type\":\"analog\",\"utime\":%.6f,\"voltage\":12.%zu,\"power\":%zu}\n",
                  start + offsets[i], i, i);
    out += line;
  }
  return out;
}

// A replay that does not sleep out the recorded gaps but still notes how long each wait would have
// been, in microseconds. The observer captures this and is called while the replay runs, so the
// object must outlive the thread, and waits is guarded by the mutex.
struct Replay {
  std::shared_ptr<ReplayThread> thread = ReplayThread::create();
  std::mutex mutex;
  std::vector<int64_t> waits;
  Replay() {
    thread->set_time_scale(0);
    thread->set_wait_observer([this](int64_t us) {
      std::lock_guard<std::mutex> l(mutex);
      waits.push_back(us);
    });
  }
};

// The log is written with real sleeps, replayed without them, and checked three ways: the order of
// the frames, the values in their payloads, and the waits against the stamps read back from the
// log.
TEST(ReplayThread, WriterToReplayToDecoderGivesTheSameFramesWithTheRecordedSpacing) {
  TempDir dir;
  Logger logger;
  logger.start(dir.path());
  ASSERT_TRUE(logger.get_is_logging());
  // Fetched while logging is on, because the path is needed after stop(), first for the replay and
  // then to read the stamps.
  const std::string log = logger.current_path();

  VersInfo vi;
  vi.mvers = 231;
  vi.mrtype = 8;
  vi.fc_family = 3;
  vi.board = "MATE";
  vi.board_name = "MATEKF405";
  vi.fc_var = "INAV";
  // Packs 6.1.1 one byte per part, giving 0x060101. Shifts bind tighter than the bitwise or, so no
  // brackets are needed. The FC_VERSION frame must return it as the bytes 6, 1, 1.
  vi.fc_vers = 6 << 16 | 1 << 8 | 1;
  vi.fc_git = "1a2b3c4";
  const MSP_ANALOG analog{.vbat = 126, .powermetersum = 1234, .rssi = 1000, .amps = -2};
  const MSP_NAV_STATUS nav{.gps_mode = 3,
                           .nav_state = 5,
                           .action = 1,
                           .wp_number = 7,
                           .nav_error = 2,
                           .target_bearing = -10};
  const MSP_RADIO radio{.rxerrors = 1,
                        .fixed_errors = 2,
                        .localrssi = 3,
                        .remrssi = 4,
                        .txbuf = 5,
                        .noise = 6,
                        .remnoise = 7};
  const LTM_XFRAME xf{.hdop = 150, .hw_status = 1, .x_counter = 9, .disarm_reason = 4};
  const LTM_SFRAME sf{.vbat = 12600, .vcurr = 345, .rssi = 99, .airspeed = 12, .flags = 0x2B};
  const LTM_OFRAME of{.lat = 541234567, .lon = -47654321, .alt = 0, .osd = 1, .fix = 3};
  const MavMAVLINK_HEARTBEAT hb{.custom_mode = 70000,
                                .type = 1,
                                .autopilot = 3,
                                .base_mode = 209,
                                .system_status = 4,
                                .mavlink_version = 3};
  // 0xFFFFFFFF does not fit a signed 32-bit integer, and the two -1 fields must keep their sign,
  // so a number narrowed or misread on its way through the text log would show up.
  const MavMAVLINK_SYS_STATUS ss{.onboard_control_sensors_present = 0xFFFFFFFF,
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
                                 .battery_remaining = -1};
  // time_usec needs more than 32 bits and epv is the largest 16-bit value, which tests the width
  // of the integers on both sides of the log.
  const MavMAVLINK_GPS_RAW_INT gr{.time_usec = 1234567890123ull,
                                  .lat = 541234567,
                                  .lon = -47654321,
                                  .alt = -1000,
                                  .eph = 120,
                                  .epv = 65535,
                                  .vel = 1234,
                                  .cog = 35999,
                                  .fix_type = 3,
                                  .satellites_visible = 12};
  // 4000000000 lies above the signed 32-bit maximum of 2147483647. The fractions are sums of
  // powers of two, so they are exact as floats and can be compared byte for byte later.
  const MavMAVLINK_ATTITUDE ma{.time_boot_ms = 4000000000u,
                               .roll = 0.5f,
                               .pitch = -0.25f,
                               .yaw = 3.0f,
                               .rollspeed = 0.125f,
                               .pitchspeed = 0,
                               .yawspeed = -1};
  const MavMAVLINK_RC_CHANNELS rc{.time_boot_ms = 10,
                                  .chan1_raw = 1000,
                                  .chan2_raw = 1100,
                                  .chan3_raw = 1200,
                                  .chan4_raw = 1300,
                                  .chan5_raw = 1400,
                                  .chan6_raw = 1500,
                                  .chan7_raw = 1600,
                                  .chan8_raw = 2000,
                                  .port = 1,
                                  .rssi = 254};
  const MavMAVLINK_GPS_GLOBAL_ORIGIN go{
      .latitude = 541234567, .longitude = -47654321, .altitude = 55000};
  const MavMAVLINK_VFR_HUD vh{.airspeed = 10.5f,
                              .groundspeed = 11.25f,
                              .alt = 100,
                              .climb = -0.5f,
                              .heading = -5,
                              .throttle = 55};

  // Each message gets its own arrival stamp; some arrive a little later than others.
  auto message = [&logger](int gap_ms) {
    // The sleep comes before the stamp, so the gap falls between this message and the one before.
    // g_usleep may sleep longer than asked: message(20) means at least about 20 ms, which is why
    // the waits are later compared with the logged stamps and not with these numbers.
    if (gap_ms) g_usleep(gap_ms * 1000);
    logger.log_time();
  };
  message(0);
  // This single call must come back as a run of frames beginning with IDENT, where the 4 is
  // expected as the capability.
  logger.fcinfo("/none.mission", &vi, 4, 1, "ARM;ANGLE;", "Plane", "/dev/ttyACM0");
  message(5);
  logger.armed(true, 0, 0x1000005, 0x2F, false);
  message(20);
  logger.analog(analog);
  message(10);
  logger.attitude(Logger::Roll{-12.5}, Logger::Pitch{3.2}, Logger::Heading{270});
  logger.altitude(123.45, -1.5);  // same message, same stamp: no wait
  message(30);
  logger.status(nav);
  message(1);
  logger.raw_gps(54.1234567, -4.7654321, 271.5, 12.34, -12, 2, 14, 123);
  logger.comp_gps(181, 4321, 1);
  logger.radio(radio);
  logger.ltm_xframe(xf);
  message(15);
  logger.ltm_sframe(sf, "armed");
  logger.ltm_oframe(of);
  message(2);
  logger.mav_heartbeat(hb);
  logger.mav_sys_status(ss);
  logger.mav_gps_raw_int(gr);
  logger.mav_attitude(ma);
  logger.mav_rc_channels(rc);
  logger.mav_gps_global_origin(go);
  logger.mav_vfr_hud(vh);
  message(3);
  logger.armed(false, 90, 4, 0x2F, true);  // telemetry only by now: no status frame
  logger.stop();

  Rig rig;
  Replay replay;
  std::thread t = rig.start(*replay.thread, log, true);
  ASSERT_TRUE(t.joinable());
  ASSERT_TRUE(rig.run_to_end());
  // Joined after the main loop has drained the pipe. Joining first could hang, because a writer
  // blocked on a full pipe would have no reader.
  t.join();

  // An ASSERT, since the checks below index the frames by position: 26 replayed frames at 0 to 25,
  // then the end sequence at 26 to 28.
  ASSERT_EQ(rig.codes(), with_end({MSPCmds::IDENT,
                                   MSPCmds::BOARD_INFO,
                                   MSPCmds::NAME,
                                   MSPCmds::FC_VARIANT,
                                   MSPCmds::FC_VERSION,
                                   MSPCmds::BUILD_INFO,
                                   MSPCmds::BOXNAMES,
                                   MSPCmds::MISC,
                                   MSPCmds::STATUS,
                                   MSPCmds::ANALOG,
                                   MSPCmds::ATTITUDE,
                                   MSPCmds::ALTITUDE,
                                   MSPCmds::NAV_STATUS,
                                   MSPCmds::RAW_GPS,
                                   MSPCmds::COMP_GPS,
                                   MSPCmds::RADIO,
                                   MSPCmds::TX_FRAME,
                                   MSPCmds::TS_FRAME,
                                   MSPCmds::TO_FRAME,
                                   MSPCmds::MAVLINK_MSG_ID_HEARTBEAT,
                                   MSPCmds::MAVLINK_MSG_ID_SYS_STATUS,
                                   MSPCmds::MAVLINK_MSG_GPS_RAW_INT,
                                   MSPCmds::MAVLINK_MSG_ATTITUDE,
                                   MSPCmds::MAVLINK_MSG_RC_CHANNELS_RAW,
                                   MSPCmds::MAVLINK_MSG_GPS_GLOBAL_ORIGIN,
                                   MSPCmds::MAVLINK_MSG_VFR_HUD}));
  const auto& f = rig.frames;
  // MSP frames come as a flight controller's replies.
  for (const auto& fr : f) {
    // Codes below LTM_BASE are the MSP ones. LTM and MAVLink frames are left out of the direction
    // check.
    if (enums::to_underlying(fr.code) < enums::to_underlying(MSPCmds::LTM_BASE)) {
      EXPECT_EQ(fr.dir, '>');
    }
  }

  auto id = decode<MSP_IDENT>(f[0]);
  EXPECT_EQ(id.version, 231);
  EXPECT_EQ(id.multitype, 8);
  EXPECT_EQ(id.capability, 4u);
  EXPECT_EQ(std::string(f[2].payload.begin(), f[2].payload.end()), "Plane");
  EXPECT_EQ(f[4].payload, (Bytes{6, 1, 1}));
  EXPECT_EQ(std::string(f[6].payload.begin(), f[6].payload.end()), "ARM;ANGLE;");
  auto st = decode<MSP_STATUS>(f[8]);
  EXPECT_EQ(st.flags, 0x1000005u);
  EXPECT_EQ(st.sensors, 0x2F);
  EXPECT_EQ(st.current_set, 1);

  auto an = decode<MSP_ANALOG>(f[9]);
  EXPECT_EQ(an.vbat, analog.vbat);
  EXPECT_EQ(an.powermetersum, analog.powermetersum);
  EXPECT_EQ(an.rssi, analog.rssi);
  EXPECT_EQ(an.amps, analog.amps);
  auto at = decode<MSP_ATTITUDE>(f[10]);
  // Angles travel in tenths of a degree, so -12.5 becomes -125 and 3.2 becomes 32.
  EXPECT_EQ(at.angx, -125);
  EXPECT_EQ(at.angy, 32);
  // The heading is whole degrees in a signed range: 270 - 360 = -90.
  EXPECT_EQ(at.heading, -90);
  auto al = decode<MSP_ALTITUDE>(f[11]);
  // Altitude and vario are scaled by 100: 123.45 becomes 12345 and -1.5 becomes -150.
  EXPECT_EQ(al.estalt, 12345);
  EXPECT_EQ(al.vario, -150);
  auto ns = decode<MSP_NAV_STATUS>(f[12]);
  EXPECT_EQ(ns.gps_mode, nav.gps_mode);
  EXPECT_EQ(ns.nav_state, nav.nav_state);
  EXPECT_EQ(ns.action, nav.action);
  EXPECT_EQ(ns.wp_number, nav.wp_number);
  EXPECT_EQ(ns.nav_error, nav.nav_error);
  EXPECT_EQ(ns.target_bearing, nav.target_bearing);
  auto gps = decode<MSP_RAW_GPS>(f[13]);
  // Positions are scaled by ten million, so 54.1234567 becomes 541234567. Exact equality also
  // checks that no digit was lost in the log. Speed is scaled by 100 and course by 10.
  EXPECT_EQ(gps.lat, 541234567);
  EXPECT_EQ(gps.lon, -47654321);
  EXPECT_EQ(gps.alt, -12);
  EXPECT_EQ(gps.speed, 1234);
  EXPECT_EQ(gps.course, 2715);
  EXPECT_EQ(gps.hdop, 123);
  auto cg = decode<MSP_COMP_GPS>(f[14]);
  // The bearing wraps just past the half turn: 181 - 360 = -179.
  EXPECT_EQ(cg.direction, -179);
  EXPECT_EQ(cg.range, 4321);
  auto ra = decode<MSP_RADIO>(f[15]);
  // Comparing the serialised bytes covers the whole wire record in one check, without needing an
  // equality operator on the struct.
  EXPECT_EQ(sede::write(ra), sede::write(radio));
  EXPECT_EQ(sede::write(decode<LTM_XFRAME>(f[16])), sede::write(xf));
  EXPECT_EQ(sede::write(decode<LTM_SFRAME>(f[17])), sede::write(sf));
  EXPECT_EQ(sede::write(decode<LTM_OFRAME>(f[18])), sede::write(of));
  EXPECT_EQ(sede::write(decode<MavMAVLINK_HEARTBEAT>(f[19])), sede::write(hb));
  EXPECT_EQ(sede::write(decode<MavMAVLINK_SYS_STATUS>(f[20])), sede::write(ss));
  EXPECT_EQ(sede::write(decode<MavMAVLINK_GPS_RAW_INT>(f[21])), sede::write(gr));
  EXPECT_EQ(sede::write(decode<MavMAVLINK_ATTITUDE>(f[22])), sede::write(ma));
  EXPECT_EQ(sede::write(decode<MavMAVLINK_RC_CHANNELS>(f[23])), sede::write(rc));
  EXPECT_EQ(sede::write(decode<MavMAVLINK_GPS_GLOBAL_ORIGIN>(f[24])), sede::write(go));
  EXPECT_EQ(sede::write(decode<MavMAVLINK_VFR_HUD>(f[25])), sede::write(vh));
  // The end: the disarmed status keeps the last sensors, then 'x' with reason 0.
  auto last = decode<MSP_STATUS>(f[27]);
  EXPECT_EQ(last.flags, 0u);
  EXPECT_EQ(last.sensors, 0x2F);
  EXPECT_EQ(f[28].payload, (Bytes{0}));

  // The waits are the recorded gaps, line by line (2 ms after "init").
  std::vector<double> stamps;
  // Kept beside the stamps because the expected wait depends on the type of the record before.
  std::vector<std::string> types;
  for (const auto& text : testsupport::split_lines(testsupport::read_file(log))) {
    if (text.empty()) continue;
    auto l = sessiontest::parse(text);
    ASSERT_TRUE(l);
    stamps.push_back(l->dbl("utime"));
    types.push_back(l->str("type"));
  }
  std::lock_guard<std::mutex> lock(replay.mutex);
  // Every log line has a wait of its own, including lines that share a stamp, whose wait is 0.
  ASSERT_EQ(replay.waits.size(), stamps.size());
  EXPECT_EQ(replay.waits[0], 0);
  int long_gaps = 0;
  for (size_t i = 1; i < stamps.size(); i++) {
    SCOPED_TRACE(types[i]);
    // Near 1.7e9 seconds a double resolves about 0.24 microseconds, so a difference of stamps
    // carries rounding. The check below is exact, so the gap is computed from the logged values
    // and truncated, not taken from the nominal milliseconds.
    const int64_t gap = static_cast<int64_t>((stamps[i] - stamps[i - 1]) * 1e6);
    // The line after "init" was stamped at least 5 ms later, yet its wait is expected to be 2000
    // microseconds: the fixed wait replaces the recorded gap there.
    EXPECT_EQ(replay.waits[i], types[i - 1] == "init" ? 2000 : gap);
    if (replay.waits[i] >= 20000) long_gaps++;
  }
  // A lower bound, because a busy machine can stretch the shorter sleeps past 20 ms as well. It
  // also ensures that the comparison above was not made on zero gaps alone.
  EXPECT_GE(long_gaps, 2);  // the 20 and 30 ms gaps
}

TEST(ReplayThread, PauseHoldsAfterTheRecordInHandAndResumes) {
  TempDir dir;
  testsupport::write_file(dir.file("a.log"), analog_log({0, 0.1, 0.2, 0.3, 0.4}));
  Rig rig;
  Replay replay;
  // Pausing before the start fixes where the replay holds. A pause sent while it ran could land
  // after any of the five records.
  replay.thread->pause(true);
  std::thread t = rig.start(*replay.thread, dir.file("a.log"), false);
  ASSERT_TRUE(testsupport::pump_until([&] { return rig.frames.size() >= 1; }));
  // Held: nothing more comes while the main loop keeps running.
  testsupport::pump_for(200);
  EXPECT_EQ(rig.frames.size(), 1u);
  EXPECT_TRUE(replay.thread->get_paused());
  // A paused replay still counts as playing.
  EXPECT_TRUE(replay.thread->get_playing());

  replay.thread->pause(false);
  ASSERT_TRUE(rig.run_to_end());
  t.join();
  EXPECT_EQ(rig.codes(), with_end(std::vector<MSPCmds>(5, MSPCmds::ANALOG)));
  // The fifth frame carries index 4, so no record was lost or repeated across the pause.
  EXPECT_EQ(decode<MSP_ANALOG>(rig.frames[4]).powermetersum, 4);
  EXPECT_FALSE(replay.thread->get_playing());
}

TEST(ReplayThread, StopEndsAPausedReplayWithTheEndSequence) {
  TempDir dir;
  testsupport::write_file(dir.file("a.log"), analog_log({0, 0.1, 0.2}));
  Rig rig;
  Replay replay;
  replay.thread->pause(true);
  std::thread t = rig.start(*replay.thread, dir.file("a.log"), true);
  ASSERT_TRUE(testsupport::pump_until([&] { return rig.frames.size() >= 1; }));
  // There is no resume first: stop() alone has to release the held thread. The two remaining
  // records are dropped, but the closing frames are still sent.
  replay.thread->stop();
  ASSERT_TRUE(rig.run_to_end());
  t.join();
  EXPECT_EQ(rig.codes(), with_end({MSPCmds::ANALOG}));
}

TEST(ReplayThread, StopCutsALongWaitShort) {
  TempDir dir;
  // 9 s apart: waited out in real time, unless stopped.
  testsupport::write_file(dir.file("a.log"), analog_log({0, 9}));
  Rig rig;
  // Made directly and not through Replay, whose time scale of 0 would remove the very wait this
  // test has to interrupt.
  auto replay = ReplayThread::create();
  std::thread t = rig.start(*replay, dir.file("a.log"), true);
  // The first record is due at once and the second 9 s later, so the stop that follows arrives
  // during the long wait.
  ASSERT_TRUE(testsupport::pump_until([&] { return rig.frames.size() >= 1; }));
  replay->stop();
  ASSERT_TRUE(rig.run_to_end());  // the closing grace second
  t.join();
  // The second record was never replayed.
  EXPECT_EQ(rig.codes(), with_end({MSPCmds::ANALOG}));
}

TEST(ReplayThread, ABadLineEndsTheReplayCleanly) {
  const std::string good = analog_log({0, 0.1});
  struct Case {
    const char* name;
    std::string log;
    // How many ANALOG frames must arrive. A bad line also cuts off the good record after it: two
    // good lines, a bad one and another good one give 2, not 3. Blank lines do not end the replay,
    // so that case gives 3.
    size_t replayed;
  } cases[] = {
      {"not JSON", good + "this is not json\n" + analog_log({0.2}), 2},
      {"truncated last line", good + R"({"type":"analog","utime":1700000000.3,"volt)", 2},
      {"not an object", good + "[1,2,3]\n" + analog_log({0.2}), 2},
      {"binary", good + std::string("\x01\xff\xfe{", 4) + "\n" + analog_log({0.2}), 2},
      {"blank lines are skipped", good + "\n  \n" + analog_log({0.2}), 3},
      {"last line without newline", good + R"({"type":"analog","utime":1700000000.3})", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    testsupport::write_file(dir.file("a.log"), c.log);
    Rig rig;
    Replay replay;
    std::thread t = rig.start(*replay.thread, dir.file("a.log"), true);
    ASSERT_TRUE(rig.run_to_end());
    t.join();
    EXPECT_EQ(rig.codes(), with_end(std::vector<MSPCmds>(c.replayed, MSPCmds::ANALOG)));
  }
}

TEST(ReplayThread, MissingOrUnreadableLogStillSendsTheEndSequence) {
  TempDir dir;
  // Opening a fifo for reading normally blocks until a writer appears, and none ever does here.
  // The replay must get past it and still reach its end.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  for (const std::string& path : {dir.file("missing.log"), dir.file("fifo"), dir.file("folder")}) {
    SCOPED_TRACE(path);
    Rig rig;
    Replay replay;
    std::thread t = rig.start(*replay.thread, path, true);
    ASSERT_TRUE(rig.run_to_end());
    t.join();
    ASSERT_EQ(rig.codes(), kEndSequence);
    EXPECT_EQ(rig.frames[0].payload, (Bytes{0, 0}));
    // No record was replayed, so there are no earlier sensors to carry over and the status is
    // eleven zero bytes. The round brackets matter: braces would make a payload of two bytes, 11
    // and 0.
    EXPECT_EQ(rig.frames[1].payload, Bytes(11, 0));
  }
}

TEST(ReplayThread, NothingStartsWithoutAPathAndTheReaderSeesTheEnd) {
  Rig rig;
  Replay replay;
  // An empty path is refused: the returned thread is not joinable and no frame is sent, not even
  // the end sequence. The reader still sees the loss, so the write end is closed despite the
  // refusal.
  std::thread t = rig.start(*replay.thread, "", true);
  EXPECT_FALSE(t.joinable());
  ASSERT_TRUE(rig.run_to_end());
  EXPECT_TRUE(rig.frames.empty());
  EXPECT_FALSE(replay.thread->get_playing());

  // One object replays once.
  TempDir dir;
  testsupport::write_file(dir.file("a.log"), analog_log({0}));
  auto link = MWSerial::create_forwarder();
  Rig second;
  // The refused start above did not use the object up, so this one must succeed.
  std::thread first = second.start(*replay.thread, dir.file("a.log"), false);
  ASSERT_TRUE(first.joinable());
  // Must be refused whether the first replay is still running or has already finished, as nothing
  // here decides which. The link is never opened; it merely fills the argument.
  std::thread again = replay.thread->run_msp(link, dir.file("a.log"), false);
  EXPECT_FALSE(again.joinable());
  ASSERT_TRUE(second.run_to_end());
  first.join();
}

TEST(ReplayThread, MissionHandOverTakesOnlyRegularFiles) {
  TempDir dir;
  testsupport::write_file(dir.file("m.mission"), "<mission/>");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  // The path goes into the JSON text unescaped, which works as long as it holds no quotes or
  // backslashes.
  auto init = [](const std::string& mission) {
    return R"({"type":"init","utime":1700000000.1,"mission":")" + mission + "\"}\n";
  };
  // The newline is a separate literal because a raw string does not interpret escapes; the
  // compiler joins the two.
  const std::string env = R"({"type":"environment","utime":1700000000.0})"
                          "\n";
  const std::string armed = R"({"type":"armed","utime":1700000000.2,"armed":true})"
                            "\n";
  struct Case {
    const char* name;
    std::string log;
    // The path expected back, or nullopt where no mission may be handed over. An armed record or a
    // bad line ahead of "init" rules the mission out, even though the file it names is a regular
    // one.
    std::optional<std::string> mission;
  } cases[] = {
      {"regular file", env + init(dir.file("m.mission")), dir.file("m.mission")},
      {"fifo", env + init(dir.file("fifo")), std::nullopt},
      {"folder", env + init(dir.file("folder")), std::nullopt},
      {"missing", env + init(dir.file("gone.mission")), std::nullopt},
      {"armed first", env + armed + init(dir.file("m.mission")), std::nullopt},
      {"no mission member",
       env + R"({"type":"init","utime":1})"
             "\n",
       std::nullopt},
      {"bad line first", "{oops\n" + init(dir.file("m.mission")), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::write_file(dir.file("s.log"), c.log);
    EXPECT_EQ(session_log::mission_file(dir.file("s.log")), c.mission);
  }
  // The log itself may also be a fifo. The call must return with no mission and not wait for a
  // writer.
  EXPECT_EQ(session_log::mission_file(dir.file("fifo")), std::nullopt);
}

}  // namespace
