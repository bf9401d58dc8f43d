// SPDX-License-Identifier: GPL-3.0-or-later
// The flight state's and the telemetry replies' edge cases, as tables on a core whose link
// stays closed: satellite alerts, the D-Bus flight state, the position jump filter, home
// offsets and home jumps, the RAW_GPS fix and HDOP, the GPS-critical alarm, the waypoint
// labels, the position interval, GPS statistics, short replies and the display reset.
#include <gtest/gtest.h>

#include <glib.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "base/tovo_utils.hpp"
#include "core/dbus/tovo_server.hpp"
#include "core_harness.hpp"
#include "flight_support.hpp"
#include "le_bytes.hpp"
#include "log_capture.hpp"
#include "log_tail.hpp"
#include "test_support.hpp"

using testsupport::CoreHarness;
using C = MSPCmds;
using F = AppState::Flight;
using Bytes = std::vector<uint8_t>;

namespace {

// Puts hand-made state and MSP payloads into a core with a closed link, then checks the state
// fields, the recorded calls to the interface and the D-Bus service's signals. Time moves by hand
// in two ways: tick fields are assigned directly, while timeouts run when the harness's timers are
// advanced. Where the rows of a table would disturb one another, each row builds its own Core;
// where a test is about a sequence, one Core is kept and the order of the steps matters. The home
// point has few enough digits to appear whole in the expected texts.
constexpr double kHomeLat = 50.953, kHomeLon = -1.426;

// The alarm sounds, where the configuration lookup finds them.
void install_sounds() {
  const std::string dir = std::string(g_get_user_config_dir()) + "/" + TovoUtils::app_name();
  g_mkdir_with_parents(dir.c_str(), 0700);
  // One byte per file is enough, because the tests look at recorded play calls and not at real
  // audio.
  for (const char* f : {"sat_alert.ogg", "beep-sound.ogg"}) std::ofstream(dir + "/" + f) << "x";
}

// Hands a payload straight to the dispatcher, with '>' as the MSP direction mark for a message
// from the flight controller. The length comes from the vector, so a test makes a short reply
// simply by passing fewer bytes.
void reply(CoreHarness& h, C cmd, const Bytes& p) {
  h.dispatcher().handle_serial(cmd, p, static_cast<unsigned>(p.size()), '>', false);
}

// A core with a closed link and the service to see the signals.
struct Core {
  Core() : h(CoreHarness::closed()) {
    install_sounds();
    // The recorder is connected before the core gets the service, so signals sent while it is
    // being attached are recorded too.
    signals.connect(server);
    h.core.set_server(&server);
  }
  // The core holds a plain pointer to the server. Members are destroyed in reverse order, so
  // server goes before h; detaching here keeps the core from being left with a pointer to a
  // destroyed service.
  ~Core() { h.core.set_server(nullptr); }
  CoreHarness h;
  TovoServer server;
  flight::ServerSignals signals;
};

// The point `metres` north of home.
double north_of_home(double metres) {
  // posit takes the distance in nautical miles, hence the division: 100 m is about 0.054. The
  // bearing 0.0 is due north, which leaves the longitude as it was, so callers pair the result
  // with kHomeLon.
  return geo::posit(kHomeLat, kHomeLon, 0.0, metres / geo::METRES_PER_NM).lat;
}

TEST(SatCoverage, AlertsByCountMinimumAndTime) {
  struct Case {
    uint8_t last, now, min;
    uint32_t elapsed;  // ticks since the last alert
    bool alert, urgent, sound;
  };
  const Case cases[] = {
      {8, 5, 6, 0, true, true, true},      // falling below the minimum: at once, with sound
      {4, 5, 6, 20, false, false, false},  // rising, still below: only after 20 ticks
      {4, 5, 6, 21, true, true, false},
      {5, 7, 6, 0, true, true, false},     // back at the minimum
      {7, 8, 6, 40, false, false, false},  // above it: a reminder after 40 ticks
      {7, 8, 6, 41, true, false, false},
      {9, 9, 6, 100, false, false, false},  // unchanged: after 100 ticks
      {9, 9, 6, 101, true, false, false},
  };
  for (const auto& c : cases) {
    // An alert overwrites last_nsats and sat_mark, which the next decision depends on, so each row
    // starts from a fresh core.
    Core core;
    auto& st = core.h.state();
    st.flight.last_nsats = c.last;
    st.flight.nsats = c.now;
    st.ident.min_sats = c.min;
    // The elapsed time is the distance between the two marks: a row with 21 puts last_rx at 1021
    // against a mark of 1000.
    st.flight.sat_mark = 1000;
    st.ticks.last_rx = 1000 + c.elapsed;
    core.h.core.flight_state().sat_coverage();
    auto& log = core.h.calls();
    const std::string what = std::to_string(c.last) + "->" + std::to_string(c.now) + " after " +
                             std::to_string(c.elapsed);
    EXPECT_EQ(log.count("NavStatus.sats("), c.alert ? 1u : 0u) << what;
    if (c.alert) {
      EXPECT_TRUE(log.contains("NavStatus.sats(" + std::to_string(c.now) + ", " +
                               (c.urgent ? "true" : "false") + ")"))
          << what << log.text();
      // The alert makes the present count and tick the new reference. Without that the same change
      // would be reported again on the next call.
      EXPECT_EQ(st.flight.last_nsats, c.now) << what;
      EXPECT_EQ(st.flight.sat_mark, st.ticks.last_rx) << what;
      EXPECT_EQ(core.signals.count("sats-changed("), 1u) << what;
    }
    EXPECT_EQ(log.count("AudioPlayer.play("), c.sound ? 1u : 0u) << what << log.text();
  }
  // During a replay the alert speaks but plays nothing.
  Core core;
  auto& st = core.h.state();
  // The same fall from 8 to 5 as in the first row, which did play a sound, so the replay flag is
  // what silences it here. min_sats keeps its default, and the alert still has to be urgent.
  st.link.replay = AppState::Link::REPLAY_TOVO;
  st.flight.last_nsats = 8;
  st.flight.nsats = 5;
  core.h.core.flight_state().sat_coverage();
  EXPECT_EQ(core.h.calls().count("NavStatus.sats(5, true)"), 1u);
  EXPECT_EQ(core.h.calls().count("AudioPlayer.play("), 0u);
}

TEST(UpdateMssState, LtmModesToServiceStates) {
  // Indexed by LTM mode, with the service state's number as the value. Modes 13 and 15, for
  // example, both give 6, the state whose signal text is rth.
  const int want[] = {1, 2, 4, 3, 2, 14, 14, 14, 11, 10, 8, 9, 14, 6, 14, 6, 14, 14, 5, 14, 12, 13};
  Core core;
  auto& fs = core.h.core.flight_state();
  core.h.state().flight.armed = true;
  for (int mode = 0; mode <= 21; ++mode) {
    // Put back before each mode because neighbours can share a state: modes 5, 6 and 7 all give
    // 14, so an ignored mode 6 would otherwise still pass.
    core.server.state = TovoServerState::DISARMED;
    fs.update_mss_state(mode);
    EXPECT_EQ(static_cast<int>(core.server.get_state()), want[mode]) << mode;
  }
  // One past the table's last mode. The UNDEFINED it leaves also makes the first of the repeated
  // calls below a real change.
  fs.update_mss_state(22);
  EXPECT_EQ(core.server.get_state(), TovoServerState::UNDEFINED);
  // Land for ten seconds: one signal, for the change only.
  core.signals.clear();
  for (int i = 0; i < 100; ++i) fs.update_mss_state(15);
  EXPECT_EQ(core.signals.text(), "state-changed(rth)\n");
  // The mode is the same as in the loop above; being disarmed takes precedence over it.
  core.h.state().flight.armed = false;
  fs.update_mss_state(15);
  EXPECT_EQ(core.server.get_state(), TovoServerState::DISARMED);
}

TEST(CalcVario, FromTheLastTwoSamples) {
  Core core;
  auto& st = core.h.state();
  auto& fs = core.h.core.flight_state();
  struct Case {
    uint32_t tick;
    int32_t alt;
    int want;
  };
  // The first sample gives nothing; then altitude difference per second of ticks, with the
  // sample two back forgotten; a second sample on the same tick gives 0.
  const Case cases[] = {
      {10, 1000, 0}, {20, 1500, 500}, {25, 1400, -200}, {25, 1800, 0}, {35, 2200, 400}};
  // The rows share one core and run in order, at 10 ticks to the second. From 1500 to 1400 in 5
  // ticks is -100 in half a second, so -200. The sample on the repeated tick gives 0 but is kept:
  // the last row measures 2200 from 1800, not from 1400.
  for (const auto& c : cases) {
    st.ticks.counter = c.tick;
    EXPECT_EQ(fs.calc_vario(c.alt), c.want) << c.tick << " " << c.alt;
  }
  // A replay without delays gives 0 and keeps no sample; a blackbox one is measured.
  st.link.replay = AppState::Link::REPLAY_TOVO | AppState::Link::REPLAY_FAST;
  st.ticks.counter = 45;
  EXPECT_EQ(fs.calc_vario(9999), 0);
  st.link.replay = AppState::Link::REPLAY_BBOX | AppState::Link::REPLAY_FAST;
  // Measured from 2200 at tick 35: 100 more in 10 ticks gives 100. Had the fast replay's 9999 been
  // kept, this would be a second sample on tick 45 and give 0.
  EXPECT_EQ(fs.calc_vario(2300), 100);
}

TEST(PosValid, JumpFilterAgainstTheLastPosition) {
  Core core;
  auto& f = core.h.state().flight;
  auto& fs = core.h.core.flight_state();
  // No home: everything passes and nothing is kept.
  EXPECT_TRUE(fs.pos_valid(10.0, 10.0));
  // Still at its initial 0 although (10, 10) was accepted: without a home the filter doesn't store
  // what it lets through.
  EXPECT_EQ(f.last_pos.lat, 0.0);
  f.home_known = true;
  f.last_pos = {50.0, -1.0};
  struct Case {
    double lat, lon;
    bool valid;
    bool logged;
  };
  // The order of the rows matters. 50.2 is 0.2° from 50.0, passes and becomes the last position;
  // 50.45 is then 0.25° away and is refused. Going back to 50.2 passes because the refused point
  // wasn't stored; measured from 50.45 it would be a jump as well.
  const Case cases[] = {
      {50.2, -1.2, true, false},
      {50.45, -1.2, false, true},  // 0.25° is a jump
      {50.2, -1.0, true, false},
  };
  for (const auto& c : cases) {
    // Opened anew for each row, so that the line logged by the refused row doesn't count for the
    // row after it.
    const testsupport::LogTail tail;
    EXPECT_EQ(fs.pos_valid(c.lat, c.lon), c.valid) << c.lat << " " << c.lon;
    EXPECT_EQ(!tail.lines_with("Ignore bogus").empty(), c.logged) << c.lat;
  }
  // The longitude of the last accepted row, which has replaced the -1.2 of the first.
  EXPECT_EQ(f.last_pos.lon, -1.0);
  // A last position of (0, 0) takes anything.
  f.last_pos = {0.0, 0.0};
  EXPECT_TRUE(fs.pos_valid(50.0, -1.0));
  // A last latitude of 0 with a longitude rejects without a word.
  f.last_pos = {0.0, -1.4};
  const testsupport::LogTail tail;
  EXPECT_FALSE(fs.pos_valid(50.0, -1.0));
  EXPECT_TRUE(tail.lines_with("Ignore bogus").empty());
}

TEST(HomeOffset, WarnedBetweenTenAndTwoHundredMetres) {
  struct Case {
    double metres;
    uint16_t rth_offset;
    bool warned;
  };
  // 9.999 m stands for the 10 m edge, which the great-circle sums reach only to within
  // their rounding.
  const Case cases[] = {{9.999, 0, false}, {10.5, 0, true},  {200.0, 0, true},
                        {200.5, 0, false}, {200.5, 1, true}, {3.0, 250, true}};
  // With an rth_offset of 0 the distance must lie in the range, and 200.0 m still counts. A
  // non-zero offset brings the warning at distances that are silent without it: 200.5 m with an
  // offset of 1, and 3 m with 250.
  for (const auto& c : cases) {
    Core core;
    auto& st = core.h.state();
    // The home is established only when armed; disarmed, POS_HOME would stay pending and no offset
    // would be looked at.
    st.flight.armed = true;
    st.ident.home_offset = c.rth_offset;
    st.flight.app_home = {kHomeLat, kHomeLon};
    st.flight.pos_state = F::POS_HOME;
    core.h.core.flight_state().process_pos_states("test", north_of_home(c.metres), kHomeLon, 52);
    auto& log = core.h.calls();
    EXPECT_EQ(log.count("MapView.set_warning_text(Home offset "), c.warned ? 1u : 0u)
        << c.metres << log.text();
    EXPECT_EQ(log.count("NavStatus.alert_home_offset()"), c.warned ? 1u : 0u) << c.metres;
    EXPECT_TRUE(st.flight.home_known);
    // The home announced is app_home, with the altitude from the call, and not the position passed
    // in: 200 m north would print as 50.9548.
    EXPECT_TRUE(core.signals.has("home-changed(50.953, -1.426, 52)")) << core.signals.text();
    if (c.metres == 10.5) {
      // 10.5 m is shown as 10. The bearing is the way back from the craft, which stands north of
      // home, hence 180°.
      EXPECT_TRUE(log.contains("MapView.set_warning_text(Home offset 10m @ 180°)")) << log.text();
      // Cleared so that an empty warning text recorded earlier can't be taken for the timeout,
      // which has to fire at 15000 ms and not one millisecond sooner.
      log.clear();
      core.h.timers.advance(14999);
      EXPECT_FALSE(log.contains("MapView.set_warning_text()"));
      core.h.timers.advance(1);
      EXPECT_TRUE(log.contains("MapView.set_warning_text()"));
    }
  }
  // With --perma-warn the warning stays.
  cli::Options o;
  o.perma_warn = true;
  CoreHarness h(CoreHarness::with_cli(o, false));
  h.state().flight.armed = true;
  h.state().flight.app_home = {kHomeLat, kHomeLon};
  h.state().flight.pos_state = F::POS_HOME;
  // 50 m is well inside the warned range, and the 20000 ms below go past the 15000 ms after which
  // an ordinary warning is removed.
  h.core.flight_state().process_pos_states("test", north_of_home(50), kHomeLon, 52);
  h.calls().clear();
  h.timers.advance(20000);
  EXPECT_FALSE(h.calls().contains("MapView.set_warning_text()"));
}

TEST(HomeState, PendingWhileDisarmedClearedAtZero) {
  Core core;
  auto& st = core.h.state();
  auto& fs = core.h.core.flight_state();
  st.flight.app_home = {kHomeLat, kHomeLon};
  st.flight.pos_state = F::POS_HOME;
  // The craft is at home and the home is pending, but armed is still false, so the step has to be
  // held over and not completed.
  fs.process_pos_states("test", kHomeLat, kHomeLon, 52);
  EXPECT_FALSE(st.flight.home_known);
  EXPECT_EQ(st.flight.pos_state, F::POS_HOME) << "waits for the arming";
  // A position of (0, 0) drops the pending step instead of completing it, and last_mode goes to
  // 255 with it.
  fs.process_pos_states("test", 0.0, 0.0, 0);
  EXPECT_EQ(st.flight.pos_state, 0u);
  EXPECT_EQ(st.flight.last_mode, 255);
}

TEST(HomeChanged, JumpBeyondMaxHomeDelta) {
  Core core;
  auto& fs = core.h.core.flight_state();
  auto& log = core.h.calls();
  // The first home counts as a change but has nothing to have jumped from, so it brings no alert.
  EXPECT_TRUE(fs.home_changed(kHomeLat, kHomeLon));
  EXPECT_FALSE(fs.home_changed(kHomeLat + 1e-7, kHomeLon)) << "within 1e-6°";
  EXPECT_EQ(log.count("NavStatus.alert_home_moved()"), 0u);
  const testsupport::LogTail tail;
  // Far beyond the allowed delta: the new home is reported as a change, and this time with the
  // alert, a sound and a log line giving the distance from the old home.
  EXPECT_TRUE(fs.home_changed(north_of_home(100.0), kHomeLon));
  EXPECT_EQ(log.count("NavStatus.alert_home_moved()"), 1u);
  EXPECT_EQ(log.count("AudioPlayer.play("), 1u);
  EXPECT_EQ(tail.lines_with("Established home has jumped 100.0m").size(), 1u) << tail.text();
  // Within max-home-delta (2.5 m by default) it moves quietly.
  EXPECT_TRUE(fs.home_changed(north_of_home(102.0), kHomeLon));
  // Still one alert. The delta is taken from the home accepted last, at 100 m, so this move is 2 m
  // and not 102 m.
  EXPECT_EQ(log.count("NavStatus.alert_home_moved()"), 1u);
  EXPECT_NEAR(core.h.state().flight.home.lat, north_of_home(102.0), 1e-9);
}

Bytes raw_gps(uint8_t fix, bool hdop) {
  le::Writer w;
  // Coordinates are in units of 1e-7 degree and give exactly the home point; speed is in cm/s and
  // course in tenths of a degree. These fields make 16 bytes, and the optional HDOP brings them to
  // 18.
  w.u8(fix).u8(9).i32(509530000).i32(-14260000).i16(52).u16(250).u16(900);
  if (hdop) w.u16(140);
  return w.take();
}

TEST(RawGps, FixByFirmwareAndReplayAndTheHdop) {
  struct Case {
    bool inav;
    uint32_t replay;
    uint8_t sent, stored;
  };
  // Only a live INAV reply has its fix raised, from 2 to 3. Without inav, or in a replay, 2 is
  // stored as sent, and 0 stays 0 so that no fix is never turned into one.
  const Case cases[] = {{true, 0, 2, 3}, {false, 0, 2, 2}, {true, 0, 0, 0}, {true, 1, 2, 2}};
  for (const auto& c : cases) {
    Core core;
    auto& st = core.h.state();
    st.ident.inav = c.inav;
    st.link.replay = c.replay;
    st.ticks.counter = 77;
    reply(core.h, C::RAW_GPS, raw_gps(c.sent, false));
    EXPECT_EQ(st.flight.gps_fix, c.stored) << int(c.sent) << " inav " << c.inav;
    EXPECT_EQ(GPSInfo::get_fix(), c.stored);
    // Only the last row, a replay with a fix, stamps last_telem with the current tick of 77; live
    // replies leave it at 0.
    EXPECT_EQ(st.ticks.last_telem, c.replay && c.sent ? 77u : 0u);
  }
  Core core;
  auto& st = core.h.state();
  reply(core.h, C::RAW_GPS, raw_gps(2, false));
  EXPECT_EQ(st.flight.hdop, 10000) << "16 bytes carry no HDOP";
  // The stored 10000 means that no HDOP is known, and the getter turns it into -1.0 instead of a
  // plausible looking 100.
  EXPECT_EQ(GPSInfo::get_hdop(), -1.0);
  reply(core.h, C::RAW_GPS, raw_gps(2, true));
  // Kept in hundredths, so 140 reads back as 1.4. In the same way 250 cm/s becomes 2.5 m/s, and a
  // course of 900 becomes 90.0.
  EXPECT_EQ(st.flight.hdop, 140);
  EXPECT_DOUBLE_EQ(GPSInfo::get_hdop(), 1.4);
  EXPECT_EQ(st.flight.nsats, 9);
  EXPECT_DOUBLE_EQ(GPSInfo::get_spd(), 2.5);
  EXPECT_DOUBLE_EQ(GPSInfo::get_cse(), 90.0);
}

Bytes nav_status(uint8_t mode, uint8_t state, uint8_t wp) {
  // Seven bytes, the least that a NAV_STATUS reply may have; the fields these tests don't vary are
  // sent as 0.
  return le::Writer().u8(mode).u8(state).u8(0).u8(wp).u8(0).i16(0).take();
}

TEST(NavStatusReply, GpsCriticalAlarmRepeatsAboutEveryThreeSeconds) {
  install_sounds();
  Core core;
  auto& st = core.h.state();
  // Starts away from 0, because a gps_crit_mark of 0 stands for no alarm running, as the last
  // check shows.
  st.ticks.counter = 100;
  for (int i = 0; i < 100; ++i) {  // mode 15 for 10 s, a report every tick
    reply(core.h, C::NAV_STATUS, nav_status(15, 0, 0));
    ++st.ticks.counter;
  }
  // The alarm repeats once more than 30 ticks have passed since its mark. The loop ends with a
  // report at tick 199, before the fifth alarm would be due at 224.
  EXPECT_EQ(core.h.calls().count("NavStatus.gps_crit()"), 4u) << "at 100, 131, 162 and 193";
  EXPECT_EQ(core.h.calls().count("AudioPlayer.play("), 4u);
  // Leaving mode 15 clears the mark, so the next critical spell isn't held back by the interval of
  // this one.
  reply(core.h, C::NAV_STATUS, nav_status(0, 0, 0));
  EXPECT_EQ(st.flight.gps_crit_mark, 0u);
}

Mission three_point_mission() {
  Mission m;
  std::vector<MissionItem> items(3);
  // Each item starts with its number, action, latitude, longitude and altitude. The RTH item has
  // no coordinates of its own, so its distance can only be measured to home.
  items[0] = {1, 1, kHomeLat + 0.001, kHomeLon, 50, 0, 0, 0, 0};
  items[1] = {2, 3, kHomeLat + 0.002, kHomeLon, 50, 10, 0, 0, 0};  // POSHOLD_TIME 10 s
  items[2] = {3, 4, 0.0, 0.0, 0, 0, 0, 0, MissionItem::FLAG_LAST};
  m.set_ways(items);
  return m;
}

TEST(NavStatusReply, WaypointLabelsRthHoldAndTheBounds) {
  Core core;
  auto& st = core.h.state();
  auto& log = core.h.calls();
  // The core gets the mission's points from the list box, while the number of points and the RTH
  // ending are set separately on the mission set; the labels need all three.
  core.h.fakes.list_box.mission = three_point_mission();
  core.h.core.mission_set().set_nm_pts(3);
  core.h.core.mission_set().set_have_rth(true);
  st.flight.home = {kHomeLat, kHomeLon};
  st.flight.duration = 20;
  // Sent first because the distance label needs a position and a speed: 111.1 m at 2.5 m/s is 44.4
  // s, shown as 44s.
  reply(core.h, C::RAW_GPS, raw_gps(2, true));  // at home, 2.5 m/s

  reply(core.h, C::NAV_STATUS, nav_status(3, 0, 1));
  EXPECT_TRUE(log.contains("ListBox.raise_wp(1)"));
  // The 3 after the slash comes from set_nm_pts. It's followed by the label for the leg, and by
  // the signal that gives D-Bus clients the same waypoint number.
  EXPECT_TRUE(log.contains("MapView.set_wp_label_markup(1<span size=\"xx-small\">/3</span>)"))
      << log.text();
  EXPECT_TRUE(
      log.contains("MapView.set_dist_label_markup(<span size=\"57344\">111.1m 0° 44s</span>)"))
      << log.text();
  EXPECT_TRUE(core.signals.has("waypoint-changed(1)"));
  // The same waypoint again: no new label, the distance follows.
  log.clear();
  reply(core.h, C::NAV_STATUS, nav_status(3, 0, 1));
  EXPECT_EQ(log.count("MapView.set_wp_label_markup("), 0u);
  EXPECT_EQ(log.count("MapView.set_dist_label_markup("), 1u);

  // Holding at the timed point: the time left, stopping at 0 when the hold overruns.
  reply(core.h, C::NAV_STATUS, nav_status(3, 4, 2));
  EXPECT_TRUE(log.contains("MapView.set_dist_label_markup(<span size=\"57344\">PH for 10s</span>)"))
      << log.text();
  // The hold began at a duration of 20 and lasts 10 s. At 24 there are 10 - 4 = 6 s left; at 45
  // the sum would be -15, which is shown as 0.
  st.flight.duration = 24;
  reply(core.h, C::NAV_STATUS, nav_status(3, 4, 2));
  EXPECT_TRUE(log.contains("MapView.set_dist_label_markup(<span size=\"57344\">PH for 6s</span>)"));
  st.flight.duration = 45;
  reply(core.h, C::NAV_STATUS, nav_status(3, 4, 2));
  EXPECT_TRUE(log.contains("MapView.set_dist_label_markup(<span size=\"57344\">PH for 0s</span>)"))
      << log.text();

  // The last point of a mission ending in RTH, measured to home.
  reply(core.h, C::NAV_STATUS, nav_status(3, 0, 3));
  EXPECT_TRUE(log.contains("MapView.set_wp_label_markup(<span size=\"x-small\">RTH</span>)"));
  EXPECT_TRUE(
      log.contains("MapView.set_dist_label_markup(<span size=\"57344\">0.0m 0° --s</span>)"))
      << log.text();

  // Waypoint numbers outside the mission read no point.
  for (uint8_t wp : {0, 4, 200}) {
    log.clear();
    reply(core.h, C::NAV_STATUS, nav_status(3, 0, wp));
    EXPECT_EQ(log.count("MapView.set_dist_label_markup("), 0u) << int(wp);
  }

  // Navigation ends.
  log.clear();
  reply(core.h, C::NAV_STATUS, nav_status(0, 0, 0));
  EXPECT_TRUE(log.contains("MapView.set_wp_label_markup()"));
  EXPECT_TRUE(log.contains("MapView.set_dist_label_markup()"));
  EXPECT_TRUE(log.contains("TOVOMarkers.clear_ring()"));
  // The service uses -1 for no waypoint, in the signal as well as in the getter below.
  EXPECT_TRUE(core.signals.has("waypoint-changed(-1)"));
  EXPECT_EQ(core.server.get_waypoint_number(), -1);
  EXPECT_TRUE(log.faults().empty()) << log.faults().front();

  // A blackbox replay, or no mission count, leaves the labels alone.
  log.clear();
  // Navigation has just ended, so waypoint 1 would count as new and bring a label if the replay
  // flag didn't prevent it.
  st.link.replay = AppState::Link::REPLAY_BBOX;
  reply(core.h, C::NAV_STATUS, nav_status(3, 0, 1));
  st.link.replay = 0;
  // 255 stands for an unknown number of points, with which the label's "/n" can't be written.
  core.h.core.mission_set().set_nm_pts(255);
  reply(core.h, C::NAV_STATUS, nav_status(3, 0, 2));
  EXPECT_EQ(log.count("MapView.set_wp_label_markup("), 0u);
}

TEST(DbusPosInterval, ZeroLetsEveryPositionThroughTenThrottles) {
  for (uint32_t interval : {0u, 10u}) {
    Core core;
    auto& st = core.h.state();
    st.ticks.counter = 1000;
    core.server.set_dbus_pos_interval(interval);
    core.h.core.flight_state().init_craft_icon();
    for (int i = 0; i < 30; ++i) {
      le::Writer w;
      // Each report moves 100 units, or 1e-5°, to the north, so no two positions are alike and a
      // missing signal can't be put down to an unchanged position.
      w.u8(2).u8(12).i32(509530000 + i * 100).i32(-14260000).i16(52).u16(0).u16(0);
      reply(core.h, C::RAW_GPS, w.take());
      ++st.ticks.counter;
    }
    // The thirty reports are one tick apart, which makes three intervals of 10.
    EXPECT_EQ(core.signals.count("location-changed("), interval == 0 ? 30u : 3u) << interval;
    // The figures are stored whether or not they were sent.
    EXPECT_NEAR(core.server.get_location().latitude, 50.953 + 29 * 1e-5, 1e-9);
  }
}

TEST(GpsStatistics, LowSixteenBitsAndTheHdop) {
  Core core;
  auto& st = core.h.state();
  core.h.fakes.gps_status.visible = true;
  testsupport::TempDir dir;
  // Logging has to be running before the reply arrives, since the same reply is also expected to
  // leave an ltm_xframe record.
  core.h.core.logger().start(dir.path());
  const Bytes p =
      le::Writer().u16(200).u32(70000).u32(3).u32(65536 + 9).u16(150).u16(210).u16(330).take();
  reply(core.h, C::GPSSTATISTICS, p);
  // The counters arrive as 32 bits and are cut to 16: 70000 - 65536 = 4464, and 65545 becomes 9.
  EXPECT_EQ(st.flight.gps_stats.errors, 4464u);
  EXPECT_EQ(st.flight.gps_stats.packet_count, 9u);
  EXPECT_EQ(st.flight.hdop, 150);
  EXPECT_EQ(st.status.gps_eph, 210);
  EXPECT_EQ(st.status.gps_epv, 330);
  EXPECT_EQ(core.h.calls().count("GPSStatus.update("), 1u);
  // Stopped before the file is read; current_path() still gives the path of the finished session.
  core.h.core.logger().stop();
  const auto records = flight::session_records(core.h.core.logger().current_path());
  EXPECT_EQ(flight::count(records, "ltm_xframe"), 1u);
}

TEST(ShortReplies, LoggedAndIgnored) {
  struct Case {
    C cmd;
    size_t need;
  };
  // The least length for each command. For RAW_GPS that is the 16 bytes without HDOP, and for
  // NAV_STATUS the 7 bytes that nav_status() builds.
  const Case cases[] = {{C::RAW_GPS, 16},   {C::COMP_GPS, 5},       {C::ATTITUDE, 6},
                        {C::ALTITUDE, 6},   {C::ANALOG, 7},         {C::ANALOG2, 24},
                        {C::NAV_STATUS, 7}, {C::GPSSTATISTICS, 20}, {C::RADIO, 9}};
  for (const auto& c : cases) {
    Core core;
    core.h.state().ident.inav = true;
    const testsupport::LogTail tail;
    // One byte too few, and filled with a non-zero value so that a reply read by mistake would
    // show: a RAW_GPS taken from these bytes would set nsats to 17.
    reply(core.h, c.cmd, Bytes(c.need - 1, 0x11));
    const std::string what(mspcmds::name(c.cmd));
    EXPECT_EQ(tail.lines_with("short reply, " + std::to_string(c.need - 1) + " of " +
                              std::to_string(c.need) + " bytes, ignored")
                  .size(),
              1u)
        << what << tail.text();
    auto& log = core.h.calls();
    // Prefixes of the calls by which these replies reach the panels; NavStatus., ArtWin.,
    // VarioBox. and GPSStatus. match whatever method is called.
    for (const char* taken : {"GPSInfoView.update(", "NavStatus.", "RadioStatus.update(", "ArtWin.",
                              "VarioBox.", "GPSStatus."}) {
      EXPECT_EQ(log.count(taken), 0u) << what << " " << taken;
    }
    EXPECT_EQ(core.h.state().flight.nsats, 0);
    // The full length is taken.
    reply(core.h, c.cmd, Bytes(c.need, 0x01));
  }
}

TEST(DisplayReset, OrderOfCalls) {
  Core core;
  auto& h = core.h;
  // The reset takes back only what is in use, so the test first turns it on: audio and logging
  // tied to arming and ticked, the horizon panel visible, a craft and waypoint marks on the map.
  h.settings->set_audioarmed(true);
  h.settings->set_logarmed(true);
  h.fakes.main_window.checks[MainWindow::Check::audio_cb] = true;
  h.fakes.main_window.checks[MainWindow::Check::logger_cb] = true;
  h.fakes.main_window.visible[MainWindow::DockItem::ART_HOR] = true;
  h.core.flight_state().init_craft_icon();
  h.core.flight_state().map_show_wp();
  h.state().flight.armed = true;
  h.state().status.sensors = 0x0f;
  // Drops the calls made by the preparation, so that the list compared below starts with the reset
  // itself.
  h.calls().clear();
  h.core.flight_state().hard_display_reset(false);
  const std::vector<std::string> want = {
      "MapView.set_warning_text()",
      "MapView.set_wp_label_markup()",
      "MapView.set_dist_label_markup()",
      "TOVOMarkers.clear_ring()",
      "TelemetryStats.annul()",
      "RadioStatus.annul()",
      "TOVOMarkers.negate_home()",
      "ListBox.calc_mission()",
      "MainWindow.set_armed_spinner(false)",
      "MainWindow.set_check_active(audio_cb, false)",
      "MainWindow.set_check_active(logger_cb, false)",
      "GPSInfoView.annul()",
      "NavStatus.annul()",
      "DirnBox.annul()",
      "FlightBox.annul()",
      "MainWindow.item_visible(art-hor)",
      "ArtWin.update(0, 0, true)",
      "Craft.remove_marker()",
      "TOVOMarkers.remove_rings()",
      "MainWindow.status_push()",
      "MainWindow.set_label(gyro_sts,  )",
      "MainWindow.set_label(acc_sts,  )",
      "MainWindow.set_label(baro_sts,  )",
      "MainWindow.set_label(mag_sts,  )",
      "MainWindow.set_label(gps_sts,  )",
      "MainWindow.set_label(sonar_sts,  )",
  };
  std::vector<std::string> got;
  for (const auto& e : h.calls().entries()) {
    // The statistics refresh and the sensor marks are their owners' to order.
    if (e.rfind("TelemetryStats.update", 0) == 0 ||
        e.rfind("MainWindow.item_visible(tel", 0) == 0 ||
        e.rfind("MainWindow.set_label_markup(", 0) == 0 ||
        e.rfind("MainWindow.item_visible(radio", 0) == 0 || e.rfind("NavStatus.volt", 0) == 0 ||
        e.rfind("MainWindow.item_visible(bat", 0) == 0)
      continue;
    got.push_back(e);
  }
  // Comparing whole vectors checks the order too: a call that is added, dropped or moved makes
  // this fail.
  EXPECT_EQ(got, want);
  EXPECT_FALSE(h.state().flight.armed);
  EXPECT_EQ(h.state().flight.hdop, 10000);
  EXPECT_EQ(h.state().flight.duration, -1);
  EXPECT_EQ(h.state().status.sensors, 0);
}

}  // namespace

namespace {

TEST(ArmedProcessing, TwoArmedReportsArmOnce) {
  Core core;
  auto& st = core.h.state();
  auto& fs = core.h.core.flight_state();
  testsupport::TempDir dir;
  core.h.core.logger().start(dir.path());
  // The armed state is set by hand, as the caller would have done; armed_processing then acts on
  // the change. It returns true for the report that brings the change and false for a repeat.
  st.flight.armed = true;
  EXPECT_TRUE(fs.armed_processing(1, "msp"));
  // Three seconds on the harness's timers, which the second report turns into a duration of 3.
  core.h.timers.advance(3000);
  EXPECT_FALSE(fs.armed_processing(1, "msp"));
  EXPECT_EQ(st.flight.duration, 3) << "the second report refreshes the duration";
  EXPECT_EQ(core.h.calls().count("MainWindow.set_armed_spinner(true)"), 1u);
  core.h.core.logger().stop();
  const auto records = flight::session_records(core.h.core.logger().current_path());
  // One per report while logging, and the arming writes its own once more.
  EXPECT_EQ(flight::count(records, "armed"), 3u);
}

TEST(ArmedProcessing, AudioOnArmSwitchesSpeechAndTheNavBit) {
  Core core;
  auto& st = core.h.state();
  auto& fs = core.h.core.flight_state();
  auto& log = core.h.calls();
  // Set before arming, because this option decides whether arming switches the speech on.
  core.h.settings->set_audioarmed(true);
  st.flight.armed = true;
  fs.armed_processing(1, "msp");
  EXPECT_TRUE(log.contains("NavStatus.set_audio_status(2)"));
  EXPECT_TRUE(log.contains("MainWindow.set_check_active(audio_cb, true)"));
  EXPECT_EQ(st.msp.spk & 1, 1) << "volts are spoken of once armed";
  log.clear();
  st.flight.armed = false;
  // No timer was advanced since the arming, so the flight lasted 0 s and no summary is due.
  fs.armed_processing(0, "msp");
  EXPECT_TRUE(log.contains("MainWindow.set_check_active(audio_cb, false)"));
  EXPECT_TRUE(log.contains("NavStatus.set_audio_status(0)"));
  EXPECT_TRUE(log.contains("NavStatus.reset_states()"));
  EXPECT_EQ(log.count("OdoView.display("), 0u) << "no flight time, no summary";
}

TEST(FlashGps, LedThenRingAfterFiftyMilliseconds) {
  Core core;
  auto& log = core.h.calls();
  core.h.core.flight_state().flash_gps();
  // Without a led setting the mark is green. The timers then show that it turns into a ring at 50
  // ms and not at 49.
  EXPECT_EQ(log.last(), "MainWindow.set_label_markup(gpslab, <span foreground=\"green\">⬤</span>)");
  core.h.timers.advance(49);
  EXPECT_EQ(log.count("MainWindow.set_label(gpslab"), 0u);
  core.h.timers.advance(1);
  EXPECT_EQ(log.last(), "MainWindow.set_label(gpslab, ◯)");
  // The colour is looked up when the mark is drawn, so a new key applies to the next flash on the
  // same core.
  flight::set_key(core.h, "led", "#ff8000");
  core.h.core.flight_state().flash_gps();
  EXPECT_EQ(log.last(),
            "MainWindow.set_label_markup(gpslab, <span foreground=\"#ff8000\">⬤</span>)");
}

TEST(CraftIcon, MadeOnceWithTheForcedTypeWithoutPolling) {
  cli::Options o;
  o.force_type = 8;
  o.n_points = 50;
  o.mod_points = 2;
  CoreHarness h(CoreHarness::with_cli(o, false));
  // Without polling no craft type comes from the controller, so the forced type 8 has to supply
  // the flying-wing icon. The 50 and 2 in the expected call are n_points and mod_points.
  h.state().link.no_poll = true;
  h.core.flight_state().init_craft_icon();
  h.core.flight_state().init_craft_icon();
  EXPECT_EQ(h.calls().count("MapView.new_craft("), 1u);
  EXPECT_TRUE(h.calls().contains("MapView.new_craft(flying-wing, true, 50, 2)"))
      << h.calls().text();
  EXPECT_TRUE(h.calls().contains("Craft.park()"));
  EXPECT_TRUE(h.calls().contains("Craft.adjust_z_order()"));
}

TEST(Analog2, ReadIntoTheAnalogRecord) {
  const Bytes p =
      le::Writer().u8(0).u16(1680).u16(1250).u32(0).u32(70000).u32(0).u32(0).u8(90).u16(777).take();
  ASSERT_EQ(p.size(), 24u);
  const AnalogReport r = TelemetryReplies::analog2(p);
  // Hundredths of a volt come out as tenths, 1680 as 168, while amps and rssi are passed on
  // unscaled. powermetersum keeps the low 16 bits of 70000, which is 4464.
  EXPECT_EQ(r.volts, 168);
  EXPECT_EQ(r.analog.amps, 1250);
  EXPECT_EQ(r.analog.powermetersum, 4464);
  EXPECT_EQ(r.analog.rssi, 777);
}

// Packs above the 25.5 V of the ANALOG record's byte (7S and up) keep their voltage all the
// way to the battery state and the session log's analog record.
TEST(Analog2, WidePackVoltageReachesBatteryAndLog) {
  struct Case {
    uint16_t centivolts;  // as on the wire
    double volts;         // as logged
    int cells;
  };
  // In tenths of a volt 29.4 V is 294, which one byte would turn into 38, and 25.6 V is 256, which
  // it would turn into 0. 1689 is cut to 168 tenths, not rounded to 169.
  const Case cases[] = {
      {2940, 29.4, 7},  // 7S full
      {2560, 25.6, 6},  // one step past the byte
      {5040, 50.4, 13},
      {1689, 16.8, 4},  // hundredths are dropped, as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.centivolts);
    Core core;
    core.h.state().ident.inav = true;
    testsupport::TempDir dir;
    core.h.core.logger().start(dir.path());
    ASSERT_TRUE(core.h.core.logger().get_is_logging());
    const Bytes p = le::Writer()
                        .u8(0)
                        .u16(c.centivolts)
                        .u16(250)
                        .u32(0)
                        .u32(1234)
                        .u32(0)
                        .u32(0)
                        .u8(90)
                        .u16(600)
                        .take();
    // The first voltage only counts the cells; the second is the first sample.
    reply(core.h, C::ANALOG2, p);
    // Both replies are logged although only this one is sampled, hence one sample but two analog
    // records further down.
    reply(core.h, C::ANALOG2, p);
    const auto& bat = core.h.state().battery;
    ASSERT_EQ(bat.n_samples, 1u);
    EXPECT_FLOAT_EQ(bat.samples[0], static_cast<float>(c.volts));
    EXPECT_TRUE(bat.cells_detected);
    EXPECT_EQ(bat.cells, c.cells);
    EXPECT_EQ(bat.level, 0) << "a full pack";
    core.h.core.logger().stop();
    std::vector<std::string> analog;
    for (const auto& line : flight::session_records(core.h.core.logger().current_path()))
      if (line.find("\"type\":\"analog\"") != std::string::npos) analog.push_back(line);
    ASSERT_EQ(analog.size(), 2u);
    for (const auto& line : analog) {
      const std::string key = "\"voltage\":";
      const auto at = line.find(key);
      ASSERT_NE(at, std::string::npos) << line;
      // Parsed as a number from just after the key, so the check doesn't depend on how many digits
      // the log writes.
      EXPECT_DOUBLE_EQ(std::stod(line.substr(at + key.size())), c.volts) << line;
      EXPECT_NE(line.find("\"power\":1234"), std::string::npos) << line;
      EXPECT_NE(line.find("\"amps\":250"), std::string::npos) << line;
    }
  }
}

TEST(Attitude, HeadingKeptWithACompass) {
  Core core;
  auto& st = core.h.state();
  const Bytes att = le::Writer().i16(-35).i16(12).i16(-90).take();
  reply(core.h, C::ATTITUDE, att);
  EXPECT_EQ(st.flight.heading, 0) << "no compass: the GPS course steers the icon";
  // The same reply is sent before and after, so the flag alone decides whether the yaw is stored.
  // Yaw comes in whole degrees and is brought into 0..359: -90 becomes 270.
  st.msp.compass = true;
  reply(core.h, C::ATTITUDE, att);
  EXPECT_EQ(st.flight.heading, 270);
  EXPECT_TRUE(core.h.calls().contains("ArtWin.update(-35, 12, false)"));
  EXPECT_EQ(core.h.calls().count("FlightBox.update("), 2u);
  // This value marks a GPS as present. The count stays at 2, one for each of the two earlier
  // replies.
  st.status.sensors = 8;
  reply(core.h, C::ATTITUDE, att);
  EXPECT_EQ(core.h.calls().count("FlightBox.update("), 2u) << "with a GPS the fixes refresh it";
}

}  // namespace

namespace {

TEST(Radio, NineBytesToThePanel) {
  Core core;
  core.h.fakes.main_window.visible[MainWindow::DockItem::RADIO_STATUS] = true;
  const Bytes p = le::Writer().u16(3).u16(1).u8(200).u8(190).u8(100).u8(40).u8(42).take();
  reply(core.h, C::RADIO, p);
  EXPECT_EQ(core.h.calls().count("RadioStatus.update("), 1u) << core.h.calls().text();
  EXPECT_TRUE(core.h.state().link.radio_seen);
  // One byte short of the nine needed, so it is ignored and the count stays at 1.
  reply(core.h, C::RADIO, Bytes(p.begin(), p.end() - 1));
  EXPECT_EQ(core.h.calls().count("RadioStatus.update("), 1u);
}

TEST(Radio, LoggedWhetherOrNotThePanelShows) {
  Core core;
  testsupport::TempDir dir;
  core.h.core.logger().start(dir.path());
  // The panel is left hidden here, unlike in the test above, so the record can't depend on its
  // being shown.
  reply(core.h, C::RADIO, le::Writer().u16(3).u16(1).u8(200).u8(190).u8(100).u8(40).u8(42).take());
  core.h.core.logger().stop();
  const auto records = flight::session_records(core.h.core.logger().current_path());
  EXPECT_EQ(flight::count(records, "radio"), 1u);
}

TEST(PanelsReplies, CompGpsAndAltitudeKeptForTheFigures) {
  Core core;
  auto& f = core.h.state().flight;
  reply(core.h, C::COMP_GPS, le::Writer().u16(350).i16(-90).u8(1).take());
  reply(core.h, C::ALTITUDE, le::Writer().i32(-1234).i16(-55).take());
  EXPECT_EQ(f.cg.range, 350);
  EXPECT_EQ(f.cg.direction, -90);
  EXPECT_EQ(f.alt.estalt, -1234);
  EXPECT_EQ(core.h.calls().count("NavStatus.comp_gps("), 1u);
  EXPECT_EQ(core.h.calls().count("NavStatus.set_altitude("), 1u);
  EXPECT_TRUE(core.h.calls().contains("VarioBox.update(false, -55)"));
  // The D-Bus figures from these copies: bearing made 0..359, turned round; below home 0°.
  core.server.set_dbus_pos_interval(0);
  // Direction: -90 becomes 270, and turned by 180° gives 90. Altitude: -1234 cm becomes -12 m, cut
  // towards zero, where rounding down would give -13.
  core.h.core.flight_state().update_pos_info();
  EXPECT_EQ(core.server.get_polar_coordinates().direction, 90u);
  EXPECT_EQ(core.server.get_polar_coordinates().azimuth, 0u);
  EXPECT_EQ(core.server.get_location().altitude, -12);
}

}  // namespace

namespace {

TEST(WindowToggles, FollowCentreOnAndNavSpeak) {
  Core core;
  auto& h = core.h;
  auto& log = h.calls();
  h.core.flight_state().init_craft_icon();
  log.clear();
  h.core.on_follow_toggled(false);
  // Comparing all entries shows that turning follow off parks the craft and does nothing else.
  EXPECT_EQ(log.entries(), std::vector<std::string>{"Craft.park()"});
  EXPECT_FALSE(h.state().setup.follow);
  // Not following: fixes move nothing on the map.
  reply(h, C::RAW_GPS, raw_gps(2, true));
  EXPECT_EQ(log.count("Craft.set_lat_lon("), 0u);
  h.core.on_follow_toggled(true);
  h.core.on_centre_on_toggled(true);
  // The same fix as before, now with follow and centring on: the map is centred and the craft
  // moved, with the course of 900 tenths passed on as 90.
  reply(h, C::RAW_GPS, raw_gps(2, true));
  EXPECT_TRUE(log.contains("MapView.centre_on(50.953, -1.426)")) << log.text();
  EXPECT_TRUE(log.contains("Craft.set_lat_lon(50.953, -1.426, 90)")) << log.text();

  log.clear();
  h.core.on_audio_button_release();  // inactive: nav speech on
  EXPECT_TRUE(log.contains("NavStatus.set_audio_status(2)"));
  // The handler goes by the button's present state, so the test ticks it by hand to make the same
  // release switch the speech off.
  h.fakes.main_window.checks[MainWindow::Check::audio_cb] = true;
  h.core.on_audio_button_release();
  EXPECT_TRUE(log.contains("NavStatus.set_audio_status(0)"));
}

TEST(MapWarning, NullTextRefused) {
  Core core;
  const testsupport::LogCapture warnings;
  core.h.core.flight_state().map_show_warning(nullptr);
  EXPECT_EQ(core.h.calls().count("MapView.set_warning_text("), 0u);
  // The refusal is a GLib precondition message that quotes the failed expression; capturing the
  // log lets the test check it.
  EXPECT_NE(warnings.text.find("text != NULL"), std::string::npos) << warnings.text;
}

}  // namespace

namespace {

TEST(DisplayReset, WithTheMission) {
  Core core;
  core.h.core.flight_state().hard_display_reset(true);
  const auto& e = core.h.calls().entries();
  ASSERT_FALSE(e.empty());
  // The mission has to go first, ahead of the calls that the reset without the mission makes.
  EXPECT_EQ(e.front(), "ListBox.clear_mission()") << core.h.calls().text();
}

TEST(LoggerToggle, StartsInTheSavePathWithTheControllerWhenArmed) {
  Core core;
  testsupport::TempDir dir;
  // The save path has to be set before the toggle, as the session's file is created when logging
  // starts.
  flight::set_key(core.h, "log-save-path", dir.path());
  core.h.core.on_logger_toggled(true);
  EXPECT_TRUE(core.h.core.logger().get_is_logging());
  EXPECT_EQ(core.h.core.logger().current_path().rfind(dir.path(), 0), 0u);
  core.h.core.on_logger_toggled(false);
  EXPECT_FALSE(core.h.core.logger().get_is_logging());
  auto records = flight::session_records(core.h.core.logger().current_path());
  EXPECT_EQ(flight::count(records, "init"), 0u) << "disarmed: no controller record";
  core.h.state().flight.armed = true;
  core.h.core.on_logger_toggled(true);
  core.h.core.on_logger_toggled(false);
  // The path is asked for again because the second toggle started a session of its own; being
  // armed at that moment is what adds the init record.
  records = flight::session_records(core.h.core.logger().current_path());
  EXPECT_EQ(flight::count(records, "init"), 1u);
}

}  // namespace
