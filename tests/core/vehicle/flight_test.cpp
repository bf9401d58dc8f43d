// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated INAV flight through the core: the controller is identified and polled, gets
// fixes while disarmed, arms, flies along a line from its home, switches to return home
// and disarms. The fakes, the D-Bus service's signals and the session log written by the
// real Logger show what the flight did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbus/tovo_server.hpp"
#include "core_harness.hpp"
#include "flight_support.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using testsupport::SimFc;
using C = MSPCmds;
using Dock = MainWindow::DockItem;

namespace {

constexpr int32_t kHomeLat = 509530000, kHomeLon = -14260000;

class SimulatedFlight : public ::testing::Test {
 protected:
  SimulatedFlight() : h(options()) {}

  static CoreHarness::Options options() {
    CoreHarness::Options o;
    auto& s = o.profile.state;
    s.sats = 12;
    s.fix = 2;
    s.lat = kHomeLat;
    s.lon = kHomeLon;
    s.home_lat = kHomeLat;
    s.home_lon = kHomeLon;
    return o;
  }

  void SetUp() override {
    h.settings->set_logarmed(true);
    flight::set_key(h, "log-save-path", dir.path());
    for (Dock d : {Dock::GPS_STATUS, Dock::NAV_STATUS, Dock::ART_HOR, Dock::FLIGHT_VIEW,
                   Dock::DIRECTION_VIEW, Dock::VARIO_VIEW, Dock::RADIO_STATUS}) {
      h.fakes.main_window.visible[d] = true;
    }
    h.fakes.main_window.on_toggled = [this](MainWindow::Check c, bool on) {
      if (c == MainWindow::Check::logger_cb) h.core.on_logger_toggled(on);
    };
    server.set_dbus_pos_interval(0);
    signals.connect(server);
    h.core.set_server(&server);
    ASSERT_TRUE(flight::identify(h)) << h.calls().text();
  }

  // Arms the craft; the poller's next waypoint 0 after the arming gives the home.
  void arm() {
    auto& st = h.state();
    h.fc.state([](SimFc::State& s) { s.armed = true; });
    ASSERT_TRUE(h.run_until([&] { return st.flight.armed; })) << h.calls().text();
    ASSERT_TRUE(h.run_until([&] { return st.flight.home_known; })) << h.calls().text();
    EXPECT_GE(h.fc.count(static_cast<uint16_t>(C::WP)), 2) << "waypoint 0, every cycle";
  }
  void TearDown() override { h.core.set_server(nullptr); }

  // Turns the loop for `n` whole poll cycles; the first may have begun already.
  void cycles(int n) { ASSERT_TRUE(flight::cycles(h, n)) << h.calls().text(); }
  // The clock moves by `ticks`, then whole cycles report what the controller says: the
  // first may have begun already, and a fix reads the range and altitude of the cycle
  // before.
  void wait(unsigned ticks) {
    h.tick(ticks);
    cycles(3);
  }
  // One second of flight: the clock moves, the craft moves by (dlat, dlon) and a cycle
  // reports it.
  void second(int32_t dlat, int32_t dlon) {
    h.fc.state([&](SimFc::State& s) {
      s.lat += dlat;
      s.lon += dlon;
    });
    wait(10);
  }

  testsupport::TempDir dir;
  CoreHarness h;
  TovoServer server;
  flight::ServerSignals signals;
};

TEST_F(SimulatedFlight, FixesArmingLineRthAndDisarming) {
  auto& st = h.state();
  auto& log = h.calls();

  // Disarmed fixes: the craft moves on the map, no home is taken.
  cycles(2);
  EXPECT_FALSE(st.flight.armed);
  EXPECT_FALSE(st.flight.home_known);
  EXPECT_EQ(st.flight.gps_fix, 3) << "INAV's 3-D fix is stored raised by one";
  EXPECT_TRUE(
      log.contains("GPSInfoView.update({sats=12 (fix) lat=50.953000 lon=-1.426000 "
                   "alt=52 m dirn=0.0 ° speed=0.0 m/s})"))
      << log.text();
  EXPECT_TRUE(log.contains("Craft.set_lat_lon(50.953, -1.426, 0)")) << log.text();
  EXPECT_GE(log.count("MainWindow.set_label_markup(gpslab, <span foreground=\"green\">⬤"), 2u);
  EXPECT_TRUE(signals.has("sats-changed(12, 3)")) << signals.text();
  EXPECT_TRUE(h.core.logger().current_path().empty()) << "no log before arming";
  // The first good fix asks for the controller's clock once; its answer of 0 sets it.
  EXPECT_EQ(h.fc.count(static_cast<uint16_t>(C::RTC)), 1);
  EXPECT_EQ(h.fc.count(static_cast<uint16_t>(C::SET_RTC)), 1);

  // Arming: statistics, trail, spinner, logging; the home comes from waypoint 0.
  log.clear();
  arm();
  EXPECT_TRUE(log.contains("MainWindow.set_armed_spinner(true)"));
  EXPECT_TRUE(log.contains("TOVOMarkers.remove_rings()"));
  EXPECT_TRUE(log.contains("Craft.init_trail()"));
  EXPECT_TRUE(log.contains("OdoView.dismiss()"));
  EXPECT_TRUE(log.contains("MainWindow.set_check_active(logger_cb, true)"));
  EXPECT_TRUE(log.contains("TOVOMarkers.add_home_point(50.953, -1.426)")) << log.text();
  EXPECT_TRUE(log.contains("Craft.special_wp(home, 50.953, -1.426)")) << log.text();
  EXPECT_TRUE(log.contains("NavStatus.cg_on()"));
  EXPECT_TRUE(signals.has("home-changed(50.953, -1.426, 52)")) << signals.text();
  EXPECT_FALSE(h.core.logger().current_path().empty());
  EXPECT_EQ(server.get_state(), TovoServerState::ACRO);

  // Along a line north, 10 m/s, climbing; the panel gets the range back from the
  // controller.
  log.clear();
  h.fc.state([](SimFc::State& s) {
    s.speed_cms = 1000;
    s.altitude_cm = 2000;
    s.home_distance_m = 100;
    s.home_direction_deg = 0;
  });
  for (int i = 0; i < 3; ++i) second(900, 0);
  EXPECT_GE(log.count("Craft.set_lat_lon("), 3u);
  EXPECT_NEAR(st.flight.odo.distance, 30.0, 0.5) << "three legs of 10 m";
  EXPECT_DOUBLE_EQ(st.flight.odo.speed, 10.0);
  EXPECT_DOUBLE_EQ(st.flight.odo.alt, 20.0);
  EXPECT_TRUE(signals.has("velocity-changed(10, 0)")) << signals.text();
  EXPECT_TRUE(signals.has("polar-changed(100, 180, 11)")) << signals.text();

  // Below home: the elevation angle stops at 0.
  h.fc.state([](SimFc::State& s) { s.altitude_cm = -500; });
  second(0, 0);
  cycles(1);
  EXPECT_EQ(server.get_polar_coordinates().azimuth, 0u);
  EXPECT_TRUE(signals.has("polar-changed(100, 180, 0)")) << signals.text();

  // Return home: the state signal and the RTH marker at the next fix.
  log.clear();
  h.fc.state([](SimFc::State& s) { s.modes.insert("NAV RTH"); });
  ASSERT_TRUE(h.run_until([&] { return log.count("Craft.special_wp(rth,") > 0; })) << log.text();
  EXPECT_EQ(server.get_state(), TovoServerState::RTH);
  EXPECT_TRUE(signals.has("state-changed(rth)")) << signals.text();

  // Six seconds armed: the summary shows and logging stops.
  wait(20);
  ASSERT_EQ(st.flight.duration, 6);
  log.clear();
  h.fc.state([](SimFc::State& s) {
    s.armed = false;
    s.modes.clear();
  });
  ASSERT_TRUE(h.run_until([&] { return !st.flight.armed; }));
  cycles(1);
  EXPECT_EQ(log.count("OdoView.display("), 1u) << log.text();
  EXPECT_TRUE(log.contains("MainWindow.set_armed_spinner(false)"));
  EXPECT_TRUE(log.contains("TOVOMarkers.negate_ipos()"));
  EXPECT_TRUE(log.contains("MainWindow.set_check_active(logger_cb, false)"));
  EXPECT_FALSE(h.core.logger().get_is_logging());
  EXPECT_EQ(server.get_state(), TovoServerState::DISARMED);
  EXPECT_FALSE(st.flight.home_known);
  EXPECT_TRUE(log.faults().empty()) << log.faults().front();

  // The session log: armed on and off, the GPS and power records, the arming's HDOP record.
  const auto records = flight::session_records(h.core.logger().current_path());
  EXPECT_GE(flight::count(records, "armed"), 3u);
  EXPECT_GE(flight::count(records, "raw_gps"), 4u);
  EXPECT_GE(flight::count(records, "ltm_xframe"), 1u);
  EXPECT_GE(flight::count(records, "analog"), 1u);
  EXPECT_NE(records.front().find("\"environment\""), std::string::npos);
  EXPECT_EQ(flight::count(records, "init"), 1u) << "the controller's record, as armed";
  bool armed_true = false, armed_false = false;
  for (const auto& r : records) {
    if (r.find("\"armed\"") == std::string::npos) continue;
    armed_true |= r.find("\"armed\":true") != std::string::npos;
    armed_false |= r.find("\"armed\":false") != std::string::npos;
  }
  EXPECT_TRUE(armed_true && armed_false);
}

TEST_F(SimulatedFlight, FiveSecondsArmedShowNoSummary) {
  auto& st = h.state();
  arm();
  wait(50);
  ASSERT_EQ(st.flight.duration, 5);
  h.fc.state([](SimFc::State& s) { s.armed = false; });
  ASSERT_TRUE(h.run_until([&] { return !st.flight.armed && !st.flight.prev_armed; }));
  EXPECT_EQ(h.calls().count("OdoView.display("), 0u);
  EXPECT_EQ(st.flight.odo.time, 5u);
}

// An 8S pack as INAV 7 reports it in ANALOG2 (31.20 V, past the 25.5 V of the older
// record's byte; hundredths on the wire) is counted as eight cells and sampled at its
// voltage.
TEST(SimulatedPack, EightCellsOverAnalog2) {
  CoreHarness::Options o;
  o.profile.state.vbat_cv = 3120;
  CoreHarness h(o);
  ASSERT_TRUE(flight::identify(h)) << h.calls().text();
  const auto& bat = h.state().battery;
  ASSERT_TRUE(h.run_until([&] {
    if (bat.n_samples > 0) return true;
    h.tick(5);
    return false;
  }));
  EXPECT_GE(h.fc.count(static_cast<uint16_t>(C::ANALOG2)), 2);
  EXPECT_EQ(h.fc.count(static_cast<uint16_t>(C::ANALOG)), 0);
  EXPECT_TRUE(bat.cells_detected);
  EXPECT_EQ(bat.cells, 8);
  EXPECT_FLOAT_EQ(bat.samples[0], 31.2f);
}

}  // namespace
