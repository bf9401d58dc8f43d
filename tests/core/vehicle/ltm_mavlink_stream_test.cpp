// SPDX-License-Identifier: GPL-3.0-or-later
// LTM and MAVLink as a craft sends them: the simulated controller's passive streams on the
// main link's pty (arming and the one assumed disarm, the failsafe edges, the flight modes
// and the position-state flags they raise, the home from each source, the heartbeat's
// modes for plane, copter and rover), and the real firmware's captures through a socket
// pair into a real MWSerial and the dispatcher.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/dbus/tovo_server.hpp"
#include "core_harness.hpp"
#include "flight_support.hpp"
#include "frame_parser.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"
#include "mavlink_messages.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::SimFc;
using Dock = MainWindow::DockItem;
using S = TovoServerState;
namespace mavmsg = mavlink_messages;

namespace {

constexpr int32_t kHomeLat = 509530000, kHomeLon = -14260000;

// A craft that only sends telemetry: the link is open, nothing asks it anything.
class Passive : public ::testing::Test {
 protected:
  Passive() : h(options()) {}
  static CoreHarness::Options options() {
    CoreHarness::Options o;
    auto& s = o.profile.state;
    s.lat = kHomeLat + 2000;
    s.lon = kHomeLon;
    s.home_lat = kHomeLat;
    s.home_lon = kHomeLon;
    return o;
  }
  void SetUp() override {
    server.set_dbus_pos_interval(0);
    signals.connect(server);
    h.core.set_server(&server);
  }
  void TearDown() override {
    h.fc.stop_streams();
    h.core.set_server(nullptr);
  }
  void edit(const std::function<void(SimFc::State&)>& f) { h.fc.state(f); }
  bool until(const std::function<bool()>& done) { return h.run_until(done, 10000); }

  CoreHarness h;
  TovoServer server;
  flight::ServerSignals signals;
};

TEST_F(Passive, LtmArmingHomeAndOneAssumedDisarm) {
  auto& st = h.state();
  LogTail log;
  h.fc.stream(SimFc::Stream::ltm(40));
  ASSERT_TRUE(until([&] { return st.flight.last_mode != 255 && st.flight.gps_valid; }));
  EXPECT_EQ(st.link.serstate, TOVOSERSTATE::TELEM);
  EXPECT_TRUE(st.link.no_poll);
  EXPECT_EQ(log.lines_with("LTM telemetry").size(), 1u);
  EXPECT_FALSE(st.flight.armed);

  edit([](SimFc::State& s) { s.armed = true; });
  ASSERT_TRUE(until([&] { return st.flight.armed && st.flight.home_known; })) << log.text();
  ASSERT_TRUE(log.wait_for("(LTM OFrame true)")) << log.text();
  EXPECT_NEAR(st.flight.home.lat, kHomeLat / 1e7, 1e-7);
  EXPECT_TRUE(signals.has("home-changed(50.953, -1.426, 52)")) << signals.text();
  EXPECT_EQ(server.get_state(), S::MANUAL);
  // Armed with a home: range and bearing to home from the G frames.
  ASSERT_TRUE(until([&] { return h.calls().count("NavStatus.comp_gps(") > 0; }));
  EXPECT_EQ(st.flight.cg.range, 22) << "2000e-7 degree north";

  edit([](SimFc::State& s) { s.armed = false; });
  ASSERT_TRUE(log.wait_for("Assumed disarm from LTM")) << log.text();
  EXPECT_FALSE(st.flight.armed);
  // More unarmed frames say nothing more.
  const auto sent = h.fc.sent().size();
  ASSERT_TRUE(until([&] { return h.fc.sent().size() > sent + 30; }));
  EXPECT_EQ(log.lines_with("Assumed disarm from LTM").size(), 1u);
  EXPECT_EQ(log.lines_with("Disarmed ltm").size(), 1u);
  EXPECT_EQ(server.get_state(), S::DISARMED);
}

TEST_F(Passive, LtmFailsafeEdges) {
  LogTail log;
  h.fc.stream(SimFc::Stream::ltm(40, "S"));
  ASSERT_TRUE(until([&] { return h.state().flight.last_mode != 255; }));
  edit([](SimFc::State& s) { s.failsafe = true; });
  ASSERT_TRUE(log.wait_for("Failsafe asserted")) << log.text();
  EXPECT_TRUE(h.calls().contains("MapView.set_warning_text(FAILSAFE)"));
  edit([](SimFc::State& s) { s.failsafe = false; });
  ASSERT_TRUE(log.wait_for("Failsafe cleared")) << log.text();
  EXPECT_TRUE(h.calls().contains("MapView.set_warning_text()")) << h.calls().text();
  EXPECT_EQ(log.lines_with("Failsafe asserted").size(), 1u);
  EXPECT_EQ(log.lines_with("Failsafe cleared").size(), 1u);
}

TEST_F(Passive, LtmModesRaiseTheirPositionStates) {
  struct Case {
    uint8_t mode;
    const char* name;
    unsigned flag;  // raised by the change
    S state;
  };
  const Case cases[] = {
      {9, "GPS Hold", 0x2, S::POSHOLD}, {10, "Waypoints", 0x8, S::WP},
      {13, "Return Home", 0x4, S::RTH}, {8, "Altitude Hold", 0x10, S::ALTHOLD},
      {18, "Cruise", 0x20, S::CRUISE},  {19, "Nav mode undefined", 0x40, S::UNDEFINED},
      {15, "Land", 0x0, S::RTH},        {2, "Angle", 0x0, S::ANGLE},
  };
  edit([](SimFc::State& s) { s.armed = true; });
  h.fc.stream(SimFc::Stream::ltm(40, "GS"));
  ASSERT_TRUE(until([&] { return h.state().flight.armed; }));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LogTail log;
    edit([&](SimFc::State& s) { s.ltm_mode = k.mode; });
    const std::string head =
        std::string("New LTM Mode ") + k.name + " (" + std::to_string(k.mode) + ") 1 ";
    ASSERT_TRUE(log.wait_for(head)) << log.text();
    char flags[16];
    snprintf(flags, sizeof flags, " 0 %x\n", k.flag);
    const auto lines = log.lines_with(head);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE((lines[0] + "\n").find(flags), std::string::npos) << lines[0];
    EXPECT_TRUE(h.calls().contains(std::string("MainWindow.set_label(fmode, ") + k.name + ")"));
    EXPECT_EQ(server.get_state(), k.state);
    // The S frame places the special state at the last position: nothing is left raised.
    EXPECT_TRUE(until([&] { return h.state().flight.pos_state == 0; }));
  }
  EXPECT_GE(h.calls().count("Craft.set_normal("), 1u) << "angle is no navigation mode";
}

TEST_F(Passive, MavlinkHomeFromTheOrigin) {
  auto& st = h.state();
  LogTail log;
  edit([](SimFc::State& s) { s.armed = true; });
  h.fc.stream(SimFc::Stream::mavlink(40));
  ASSERT_TRUE(log.wait_for("(MAvOrig true)")) << log.text();
  EXPECT_TRUE(st.flight.armed);
  EXPECT_NEAR(st.flight.home.lat, kHomeLat / 1e7, 1e-7);
  EXPECT_TRUE(signals.has("home-changed(50.953, -1.426, 52)")) << signals.text();
  EXPECT_EQ(log.lines_with("MAVlink telemetry").size(), 1u);
  // The keep-alive answered the stream.
  EXPECT_TRUE(h.fc.wait_for([&] { return h.fc.heartbeats() > 0; }, std::chrono::seconds(5)));
}

TEST_F(Passive, MavlinkHomeFromTheFirstArmedFix) {
  auto& st = h.state();
  LogTail log;
  edit([](SimFc::State& s) { s.armed = true; });
  h.fc.stream(SimFc::Stream::mavlink(
      40, 2, {mavmsg::HEARTBEAT, mavmsg::SYS_STATUS, mavmsg::GPS_RAW_INT, mavmsg::ATTITUDE}));
  ASSERT_TRUE(log.wait_for("(MavGPS true)")) << log.text();
  EXPECT_NEAR(st.flight.home.lat, (kHomeLat + 2000) / 1e7, 1e-7) << "where the craft is";
  EXPECT_EQ(log.lines_with("Set home").size(), 1u);
}

TEST_F(Passive, MavlinkModesOfCurrentFirmware) {
  struct Case {
    uint8_t platform;  // the mixer's platform: 0 multirotor, 1 plane, 4 rover, 5 boat
    uint8_t ltm_mode;  // what the controller flies
    S state;           // what the bus service says
  };
  const Case cases[] = {
      {1, 9, S::POSHOLD}, {1, 2, S::ANGLE},   {1, 8, S::ALTHOLD},    {1, 18, S::CRUISE},
      {1, 20, S::LAUNCH}, {1, 0, S::MANUAL},  {0, 9, S::POSHOLD},    {0, 2, S::ANGLE},
      {0, 8, S::ALTHOLD}, {0, 15, S::RTH},    {0, 18, S::UNDEFINED}, {4, 13, S::RTH},
      {5, 10, S::WP},     {4, 9, S::POSHOLD},
  };
  edit([](SimFc::State& s) {
    s.armed = true;
    s.mav_mode_from_ltm = true;
  });
  h.fc.stream(SimFc::Stream::mavlink(40, 2, {mavmsg::HEARTBEAT}));
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.platform) + " " + std::to_string(k.ltm_mode));
    h.fc.profile([&](SimFc::Profile& p) {
      p.platform_type = k.platform;
      p.state.ltm_mode = k.ltm_mode;
    });
    EXPECT_TRUE(until([&] { return server.get_state() == k.state; }))
        << static_cast<int>(server.get_state());
  }
}

// A real firmware's capture, whole, through a socket pair into the main link; the far end
// reads what the program sends back.
struct Capture {
  explicit Capture(const char* file) : h(options()) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) throw std::runtime_error("socketpair");
    EXPECT_TRUE(h.core.link().open_fd(sv[0], -1, false));
    bytes = testsupport::read_file(std::string(TOVO_SHARED_FIXTURES) + "/inav/" + file);
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(sv[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) throw std::runtime_error("write");
      done += static_cast<size_t>(n);
    }
  }
  ~Capture() {
    h.core.link().close();
    ::close(sv[1]);
  }
  static CoreHarness::Options options() {
    CoreHarness::Options o = CoreHarness::closed();
    o.start_sim = false;
    return o;
  }
  bool all_read(uint64_t frames) {
    return h.run_until([&] { return h.core.link().dump_stats().msgs >= frames; });
  }
  // What the program sent back.
  std::vector<frame_parser::Frame> replies() {
    testsupport::drain();
    std::vector<uint8_t> in(4096);
    frame_parser::Parser parser;
    std::vector<frame_parser::Frame> out;
    ::shutdown(sv[1], SHUT_WR);
    for (;;) {
      const ssize_t n = ::recv(sv[1], in.data(), in.size(), MSG_DONTWAIT);
      if (n <= 0) break;
      for (auto& f : parser.feed(std::span<const uint8_t>(in.data(), static_cast<size_t>(n))))
        out.push_back(std::move(f));
    }
    return out;
  }
  CoreHarness h;
  int sv[2]{-1, -1};
  std::string bytes;
};

TEST(FirmwareCapture, LtmSevenZero) {
  LogTail log;
  Capture c("ltm-7.0.0.bin");
  ASSERT_TRUE(c.all_read(126)) << c.h.core.link().dump_stats().msgs;
  testsupport::drain();
  auto& st = c.h.state();
  EXPECT_EQ(log.lines_with("LTM telemetry").size(), 1u);
  EXPECT_EQ(st.link.serstate, TOVOSERSTATE::TELEM);
  EXPECT_TRUE(c.h.calls().contains("MainWindow.set_label(verlab, LTM telemetry)"));
  EXPECT_TRUE(log.lines_with("** Unknown").empty()) << log.text();
  EXPECT_TRUE(log.lines_with("short frame").empty()) << log.text();
  // S: disarmed, acro; G: no GPS; O: a home of 0,0 without a fix is no home.
  EXPECT_FALSE(st.flight.armed);
  EXPECT_EQ(st.flight.last_mode, 1);
  EXPECT_EQ(log.lines_with("New LTM Mode Acro (1) 0").size(), 1u) << log.text();
  EXPECT_TRUE(c.h.calls().contains("MainWindow.set_label(fmode, Acro)"));
  EXPECT_FALSE(st.flight.gps_valid);
  EXPECT_FALSE(st.flight.home_known);
  EXPECT_EQ(st.flight.hdop, 0);
  EXPECT_EQ(c.h.calls().count("NavStatus.update_ltm_s("), 25u);
  EXPECT_EQ(c.h.calls().count("NavStatus.update_ltm_a("), 51u);
  EXPECT_TRUE(log.lines_with("LTM Disarm").empty()) << "disarm reason 0";
}

TEST(FirmwareCapture, MavlinkSevenZero) {
  LogTail log;
  Capture c("mavlink-7.0.0.bin");
  ASSERT_TRUE(c.all_read(106)) << c.h.core.link().dump_stats().msgs;
  auto& st = c.h.state();
  EXPECT_EQ(log.lines_with("MAVlink telemetry").size(), 1u);
  EXPECT_EQ(st.link.serstate, TOVOSERSTATE::TELEM);
  EXPECT_TRUE(log.lines_with("** Unknown").empty()) << log.text();
  // One keep-alive with the 1st, 9th ... 105th message: 14, each a ground station's.
  const auto back = c.replies();
  ASSERT_EQ(back.size(), 14u);
  for (const auto& f : back) {
    EXPECT_EQ(f.cmd, 0u);
    EXPECT_EQ(f.payload, (std::vector<uint8_t>{0, 0, 0, 0, 6, 8, 0, 0, 3}));
  }
  EXPECT_EQ(log.lines_with("mavstatus (4) UNABLE TO ARM").size(), 2u) << log.text();
  EXPECT_EQ(log.lines_with("mavstatus (5) ACCELEROMETER NOT CALIBRATED").size(), 2u);
  // ATTITUDE arrives cut to 2 bytes: read as zeros.
  EXPECT_EQ(c.h.calls().count("ArtWin.update(0, 0, false)"), 41u);
  EXPECT_EQ(st.flight.heading, 0);
  // HEARTBEAT: a quadrotor, disarmed, custom mode 22: a mode without a copter number.
  EXPECT_FALSE(st.flight.armed);
  EXPECT_EQ(st.ident.vers.mrtype, 3);
  EXPECT_EQ(st.flight.last_mode, 19);
  // BATTERY_STATUS and SYS_STATUS measure nothing here: no current is shown.
  EXPECT_FALSE(st.battery.curr.amps_valid);
  EXPECT_EQ(st.flight.odo.amps, 0);
}

}  // namespace
