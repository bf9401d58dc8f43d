// SPDX-License-Identifier: GPL-3.0-or-later
// Missions with the simulated flight controller, over its pty: uploads and downloads under
// both firmware rules, the limits, the store chain, restore, information, safe homes, and
// what goes wrong (lost and short replies, silence, refusals inside the chain, Ctrl+K).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dbus/tovo_server.hpp"
#include "core/missions/multi_m.hpp"
#include "core_harness.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::SimFc;
using C = MSPCmds;
using MT = MissionTransfer;
using Bytes = std::vector<uint8_t>;

namespace {

// The simulator logs and counts requests by plain number, so the enum has to be converted for
// comparisons.
uint32_t code(C c) { return static_cast<uint32_t>(c); }

// Leaves the point number and the flag alone: mission() numbers the points, and the end-of-mission
// flag is not set by these helpers.
MissionItem item(MSPAction a, double lat, double lon, int alt, int p1 = 0, int p2 = 0, int p3 = 0) {
  MissionItem it;
  it.action = static_cast<int32_t>(a);
  it.lat = lat;
  it.lon = lon;
  it.alt = alt;
  it.param1 = p1;
  it.param2 = p2;
  it.param3 = p3;
  return it;
}

// Takes the items by value so that it can number them from 1 in list order, whatever number they
// carried, before handing them over.
Mission mission(std::vector<MissionItem> items) {
  Mission m;
  for (size_t i = 0; i < items.size(); ++i) items[i].no = static_cast<int32_t>(i + 1);
  m.update_meta(std::move(items));
  return m;
}

// Three missions whose integers all differ: positions, altitudes and parameters.
std::vector<Mission> three_missions() {
  // The missions have 3, 4 and 1 points, 8 in total, and many expected counts below rest on that.
  // Negative altitude, latitude, longitude and parameter values are included so that a lost sign
  // shows up. Changing the order also moves SET_POI, which one test needs as the fifth point.
  const auto WP = MSPAction::WAYPOINT;
  return {
      mission({item(WP, 50.9530001, -1.4260001, 45, 1200, 0, 1),
               item(MSPAction::POSHOLD_TIME, 50.9540002, -1.4270002, 50, 30),
               item(MSPAction::RTH, 0, 0, 0, 1)}),
      mission({item(WP, 51.500004, -0.1234567, 120, 0, 300),
               item(MSPAction::SET_POI, 51.5010004, -0.1244567, -5),
               item(MSPAction::JUMP, 0, 0, 0, 1, 2), item(MSPAction::LAND, 51.502, -0.125, 0)}),
      mission({item(WP, -33.8567844, 151.2152967, 60, -1, 0, 3)}),
  };
}

// The profile is a copy, so its sensors can be changed here without touching the caller's. It is
// moved into the options only after that change.
CoreHarness::Options quiet(SimFc::Profile p, bool tcp = false, bool supervise = false) {
  CoreHarness::Options o;
  o.tcp = tcp;
  o.supervise = supervise;
  p.state.sensors = 1 | 2 | 4;  // no GPS: the poller asks for no home point
  o.profile = std::move(p);
  return o;
}

// Takes the save command off the refused list, so that a store can succeed on a controller that is
// not INAV.
SimFc::Profile non_inav() {
  auto p = SimFc::Profile::multiwii();
  p.refused.erase(testsupport::simfc::msp::WP_MISSION_SAVE);
  return p;
}

// A core that knows the controller as identification would, polling its status.
struct Rig {
  // The identity fields are written straight into the state, before polling starts, in place of a
  // real identification exchange. The harness gets a copy of the profile, which is why p can still
  // be read in the body.
  explicit Rig(SimFc::Profile p, bool tcp = false, bool supervise = false)
      : h(quiet(p, tcp, supervise)) {
    auto& id = h.state().ident;
    id.inav = p.variant == "INAV";
    id.vers.fc_vers = p.fc_version();
    id.max_wps = p.max_waypoints;
    h.start_polling({C::STATUS});
    // The first status report rebuilds the poll list and starts the poller itself.
    if (!h.run_until([&] { return h.state().msp.cycle_count >= 2; })) {
      ADD_FAILURE() << "no polling";
    }
  }
  MissionTransfer& mt() { return h.core.mission_transfer(); }
  MissionSet& set() { return h.core.mission_set(); }
  // The transfer ended and polling resumed.
  bool wait_idle() {
    // Both conditions are needed: the transfer phase and the link state are separate values, and a
    // test that went on at IDLE alone could act before the poller has the link back.
    return h.run_until([&] {
      return mt().phase() == MT::Phase::IDLE && h.state().link.serstate == TOVOSERSTATE::POLLER;
    });
  }
  // Lets the supervision tick run, one tick per turn of the loop, until `done`.
  bool tick_until(const std::function<bool()>& done) {
    // The condition is looked at before each tick, so no tick follows once it holds. Returning
    // false after a tick gives the loop a turn to deliver replies before the next one.
    return h.run_until([&] {
      if (done()) return true;
      h.tick(1);
      return false;
    });
  }
  // Runs a download to its end (the normal cursor comes back at every end).
  bool download() {
    // The call log may already hold cursor resets from an earlier upload, so the end is recognised
    // by the count growing past this value and not by the call being present.
    const size_t before = h.calls().count("MainWindow.set_normal_cursor()");
    mt().do_download_mission();
    return h.run_until([&] {
      return h.calls().count("MainWindow.set_normal_cursor()") > before &&
             mt().phase() == MT::Phase::IDLE && h.state().link.serstate == TOVOSERSTATE::POLLER;
    });
  }
  // The requests of these commands, in order.
  std::vector<uint32_t> asked(std::initializer_list<C> cmds) const {
    // Keeps the order of the log and any repeats, so a resent request appears twice in the result.
    std::vector<uint32_t> out;
    for (const auto& f : h.fc.requests()) {
      for (C c : cmds) {
        if (f.cmd == code(c)) out.push_back(f.cmd);
      }
    }
    return out;
  }
  bool notice(std::string_view text) {
    // Matches the start of a logged call, so the text may stop anywhere and leave out the severity
    // and timeout that follow it. The log builds up over a test: an earlier notice still matches
    // unless the log has been cleared.
    const std::string head = "MainWindow.warning_box(" + std::string(text);
    const auto& e = h.calls().entries();
    return std::any_of(e.begin(), e.end(),
                       [&](const std::string& s) { return s.starts_with(head); });
  }
  CoreHarness h;
};

std::vector<SimFc::Waypoint> sim_table(const std::vector<Mission>& set) {
  std::vector<SimFc::Waypoint> out;
  // An index of -1 takes the whole set as one list, where an index from 0 up would pick a single
  // mission.
  const auto wps = multi_m::missonx_to_wps(set, -1);
  for (const auto& w : *wps) {
    out.push_back({w.wp_no, w.action, w.lat, w.lon, w.alt, w.p1, w.p2, w.p3, w.flag});
  }
  return out;
}

// The sizes are asserted before anything is indexed. A failed ASSERT leaves only this helper and
// not the calling test, which runs on with the failure recorded.
void expect_same_integers(const std::vector<Mission>& got, const std::vector<Mission>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t m = 0; m < want.size(); ++m) {
    const auto a = got[m].get_ways(), b = want[m].get_ways();
    ASSERT_EQ(a.size(), b.size()) << m;
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE("mission " + std::to_string(m) + " point " + std::to_string(i));
      EXPECT_EQ(a[i].action, b[i].action);
      // Degrees are compared as integers of 1e-7 degree, the unit of the simulator's table, so
      // that floating-point noise from the conversion there and back does not count as a
      // difference.
      EXPECT_EQ(multi_m::to_e7(a[i].lat), multi_m::to_e7(b[i].lat));
      EXPECT_EQ(multi_m::to_e7(a[i].lon), multi_m::to_e7(b[i].lon));
      EXPECT_EQ(a[i].alt, b[i].alt);
      EXPECT_EQ(a[i].param1, b[i].param1);
      EXPECT_EQ(a[i].param2, b[i].param2);
      EXPECT_EQ(a[i].param3, b[i].param3);
    }
  }
}

TEST(MissionTransfer, ThreeMissionSetRoundTripsOnBothFirmwares) {
  for (auto profile : {SimFc::Profile::inav7(), SimFc::Profile::inav18()}) {
    SCOPED_TRACE(profile.label);
    // Firmware from 4.0 gives the full set back on download, older firmware only the first
    // mission, so the second half of the test splits here.
    const bool v4 = profile.fc_version() >= 0x040000;
    Rig r(profile);
    const auto set = three_missions();
    r.set().set_missions(set);
    ASSERT_TRUE(r.mt().upload_mm(-1, MT::SHOW_INFO | MT::SET_ACTIVE_INDEX));
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_busy_cursor()"));
    ASSERT_TRUE(r.wait_idle());
    // The upload is the same for both firmwares: the 8 points of the three missions arrive as one
    // table.
    EXPECT_EQ(r.h.fc.state().waypoints, sim_table(set));
    EXPECT_TRUE(r.notice("Mission uploaded"));
    // Setting the link state sends the request in flight again; nothing else overlaps.
    EXPECT_LE(r.h.fc.overlapping_requests(), 1);
    // The info request that followed told the count.
    ASSERT_TRUE(r.h.run_until([&] { return r.mt().fc_count() == 8; }));

    if (!v4) {
      // Before 4.0 the download stops at the first 165: one mission.
      r.set().set_missions({});
      // Forgets the requests of the upload, so that the counts below are those of the download
      // alone.
      r.h.fc.clear_log();
      ASSERT_TRUE(r.download());
      expect_same_integers(r.set().missions(), {set[0]});
      // The first mission has three points and the third carries the 165, so the request for point
      // 4 must not be sent. The active-mission setting is not asked for either.
      EXPECT_EQ(r.h.fc.count(code(C::WP)), 3);
      EXPECT_EQ(r.h.fc.count(code(C::COMMON_SETTING)), 0);
      continue;
    }
    // The controller's active mission is the third.
    r.h.fc.state([](SimFc::State& s) { s.settings["nav_wp_multi_mission_index"].value = 3; });
    // Emptied first, so that the missions compared below can only have come from the download.
    r.set().set_missions({});
    r.h.fc.clear_log();
    ASSERT_TRUE(r.download());
    expect_same_integers(r.set().missions(), set);
    // The setting counts missions from 1 and the set from 0, so the value 3 written above becomes
    // index 2.
    EXPECT_EQ(r.set().active_index(), 2u);
    const auto reqs = r.h.fc.requests();
    // Finds the first request for the setting and the first for point 1, whose payload is the
    // point number. Their positions in the log show that the active mission is asked for before
    // any point is fetched.
    auto setting = std::find_if(reqs.begin(), reqs.end(),
                                [](const auto& f) { return f.cmd == code(C::COMMON_SETTING); });
    auto first_wp = std::find_if(reqs.begin(), reqs.end(), [](const auto& f) {
      return f.cmd == code(C::WP) && f.payload == Bytes{1};
    });
    ASSERT_NE(setting, reqs.end());
    EXPECT_LT(setting - reqs.begin(), first_wp - reqs.begin());
    // One request for each of the 8 points: with the count known, the 165s that end the first two
    // missions do not stop the download.
    EXPECT_EQ(r.h.fc.count(code(C::WP)), 8);
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_label(validated, ✔)"));
    EXPECT_FALSE(r.mt().timer_armed());
    EXPECT_LE(r.h.fc.overlapping_requests(), 1);
  }
}

TEST(MissionTransfer, RoundTripOverLoopbackTcp) {
  Rig r(SimFc::Profile::inav7(), true);
  // Makes sure that the simulator really listens on TCP, since the rest of the test would pass
  // over the pty just as well.
  ASSERT_TRUE(r.h.fc.device().starts_with("tcp://127.0.0.1:"));
  const auto set = three_missions();
  r.set().set_missions(set);
  ASSERT_TRUE(r.mt().upload_mm(-1, MT::SHOW_INFO));
  ASSERT_TRUE(r.wait_idle());
  // The download must not start before the count is in. Without it, the first 165 would end the
  // download after three points.
  ASSERT_TRUE(r.h.run_until([&] { return r.mt().fc_count() == 8; }));
  r.set().set_missions({});
  ASSERT_TRUE(r.download());
  expect_same_integers(r.set().missions(), set);
}

TEST(MissionTransfer, EmptyUploadSendsThePlaceholderAndDownloadsAsNothing) {
  Rig r(SimFc::Profile::inav7());
  // Nothing was put into the mission set, so this uploads an empty one, which is accepted and not
  // refused.
  ASSERT_TRUE(r.mt().upload_mm(-1, MT::SHOW_INFO));
  ASSERT_TRUE(r.wait_idle());
  const auto reqs = r.h.fc.requests();
  std::vector<Bytes> set_wps;
  for (const auto& f : reqs) {
    if (f.cmd == code(C::SET_WP)) set_wps.push_back(f.payload);
  }
  const Bytes want = {0x01, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0x19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xA5};
  // Exactly one point may be sent, and the size is asserted before the element is read.
  ASSERT_EQ(set_wps.size(), 1u);
  EXPECT_EQ(set_wps[0], want);
  ASSERT_TRUE(r.h.run_until([&] { return r.mt().fc_count() == 1; }));
  ASSERT_TRUE(r.download());
  // The controller now reports one point, yet the download recognises the placeholder, says that
  // there are 0 points and leaves the set without any.
  EXPECT_TRUE(r.notice("Fallback safe mission, 0 points, info, 10"));
  EXPECT_EQ(r.set().point_count(), 0u);

  // With nothing at all in the controller there is nothing to download.
  r.h.fc.state([](SimFc::State& s) { s.waypoints.clear(); });
  r.mt().mission_info();
  ASSERT_TRUE(r.h.run_until([&] { return r.mt().fc_count() == 0; }));
  r.h.fc.clear_log();
  // Called directly and not through r.download(), which waits for a cursor call and for polling.
  // The loop is not run before the checks, so the refusal has to happen within the call itself.
  r.mt().do_download_mission();
  EXPECT_TRUE(r.notice("No WPs in FC to download\nMaybe 'Restore' is needed?, warning, 10"));
  EXPECT_EQ(r.mt().phase(), MT::Phase::IDLE);
}

TEST(MissionTransfer, LimitsRefuseBeforeAnythingIsSent) {
  Rig r(SimFc::Profile::inav7());
  // Ten missions of one point each: 10 points are far below the limit of 120, but 10 segments are
  // one more than the 9 allowed, so only the segment limit is broken.
  std::vector<Mission> ten;
  for (int i = 0; i < 10; ++i) {
    ten.push_back(mission({item(MSPAction::WAYPOINT, 50 + i * 0.01, -1, 40)}));
  }
  r.set().set_missions(ten);
  EXPECT_FALSE(r.mt().upload_mm(-1, MT::SHOW_INFO));
  EXPECT_TRUE(r.notice("Mission set exceeds FC limits:\nWP: 10/120\nSegments: 10/9, error, 0"));
  EXPECT_EQ(r.mt().phase(), MT::Phase::IDLE);
  // Too many points for the controller's limit.
  r.h.state().ident.max_wps = 0;
  // Only the mission at index 4 is counted against the limits, hence 1 point and 1 segment in the
  // notice although the set still holds ten.
  EXPECT_FALSE(r.mt().upload_mm(4, MT::SHOW_INFO));
  EXPECT_TRUE(r.notice("Mission set exceeds FC limits:\nWP: 1/0\nSegments: 1/9, error, 0"));
  // Gives a request sent by mistake time to reach the simulator, without which a count of 0 would
  // prove little.
  testsupport::pump_for(100);
  EXPECT_EQ(r.h.fc.count(code(C::SET_WP)), 0);
  // One of them alone fits.
  r.h.state().ident.max_wps = 120;
  ASSERT_TRUE(r.mt().upload_mm(4, 0));
  ASSERT_TRUE(r.wait_idle());
  ASSERT_EQ(r.h.fc.state().waypoints.size(), 1u);
  // Index 4 is the fifth mission, at 50 + 4 * 0.01 = 50.04 degrees, which is 500400000 in units of
  // 1e-7 degree.
  EXPECT_EQ(r.h.fc.state().waypoints[0].lat, 500400000);
  // A parameter the controller cannot keep refuses, naming its point.
  r.set().set_missions({mission(
      {item(MSPAction::WAYPOINT, 50, -1, 40), item(MSPAction::POSHOLD_TIME, 50, -1, 40, 70000)})});
  // 70000 does not fit in 16 bits, signed or unsigned. The flags are 0 here, so both the check and
  // its notice work without SHOW_INFO.
  EXPECT_FALSE(r.mt().upload_mm(-1, 0));
  EXPECT_TRUE(r.notice("Mission 1, point 2: parameter 70000"));
}

// INAV from 7.0 acknowledges an unlimited hold but does not keep it (nor what follows), so
// such a mission is refused before anything is sent; older firmware keeps it.
TEST(MissionTransfer, UnlimitedHoldRefusedFromInav7KeptBefore) {
  // Adds a fourth mission, with the hold as its second point, behind three that can be uploaded.
  // The notice must therefore count missions and points from 1: mission 4, point 2.
  const auto hold_set = [] {
    auto set = three_missions();
    set.push_back(
        mission({item(MSPAction::WAYPOINT, 50.95, -1.42, 40),
                 item(MSPAction::POSHOLD_UNLIM, 50.96, -1.43, 40), item(MSPAction::RTH, 0, 0, 0)}));
    return set;
  };
  {
    Rig r(SimFc::Profile::inav7());
    // The server is registered with the core so that the same refusal can be seen from a bus
    // caller.
    TovoServer server;
    r.h.core.on_server_registered(server);
    r.set().set_missions(hold_set());
    EXPECT_FALSE(r.mt().upload_mm(-1, MT::SHOW_INFO));
    EXPECT_TRUE(
        r.notice("Mission 4, point 2: POSHOLD_UNLIM is not accepted by INAV 7.0 and later, error"));
    // Stays empty until the callback runs, which tells an answer that has not come yet from one
    // whose value is a refusal.
    std::optional<int32_t> result;
    server.upload_mission(true, [&](int32_t n) { result = n; });
    ASSERT_TRUE(r.h.run_until([&] { return result.has_value(); }));
    EXPECT_EQ(*result, TovoServer::UPLOAD_REFUSED);
    testsupport::pump_for(50);
    EXPECT_EQ(r.h.fc.count(code(C::SET_WP)), 0);
    EXPECT_EQ(r.mt().phase(), MT::Phase::IDLE);
    // A mission without one goes.
    ASSERT_TRUE(r.mt().upload_mm(0, MT::SHOW_INFO));
    ASSERT_TRUE(r.wait_idle());
    EXPECT_TRUE(r.notice("Mission uploaded"));
    // Uploading index 0 checks and sends the first mission alone, so the hold in the fourth does
    // not matter and three points arrive.
    EXPECT_EQ(r.h.fc.state().waypoints.size(), 3u);
  }
  Rig r(SimFc::Profile::inav18());
  r.h.state().ident.max_wps = 30;
  // The older firmware gets only the mission with the hold, three points, which is within the
  // limit of 30.
  r.set().set_missions({hold_set()[3]});
  ASSERT_TRUE(r.mt().upload_mm(-1, MT::SHOW_INFO));
  ASSERT_TRUE(r.wait_idle());
  EXPECT_TRUE(r.notice("Mission uploaded"));
  ASSERT_EQ(r.h.fc.state().waypoints.size(), 3u);
  // The point at index 1 is the hold, kept with its action number 2, and the count above shows
  // that the RTH after it was kept as well.
  EXPECT_EQ(r.h.fc.state().waypoints[1].action, 2);
}

// A controller that acknowledges points it does not keep: the count it then reports fails
// the upload, naming it, for the window and for a bus caller, and nothing is stored.
TEST(MissionTransfer, ACountShortOfThePointsSentFailsTheUpload) {
  auto losing = SimFc::Profile::inav7();
  losing.skipped_actions = {5};  // SET_POI, the fifth point of the set
  // Points 1 to 3 are the first mission and point 4 opens the second. The simulator drops point 5
  // and what follows it, so it reports 4 although 8 points were acknowledged.
  const std::string failed = "Mission upload failed:\nthe FC holds 4 of 8 points, error, 0";
  {
    Rig r(losing);
    r.set().set_missions(three_missions());
    ASSERT_TRUE(r.mt().upload_mm(-1, MT::SHOW_INFO));
    ASSERT_TRUE(r.wait_idle());
    EXPECT_TRUE(r.notice(failed)) << r.h.calls().text();
    EXPECT_FALSE(r.notice("Mission uploaded"));
    EXPECT_FALSE(r.h.calls().contains("MainWindow.set_label(validated, ✔)"));
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_label(validated, ⚠)"));
    // The failure has to end the transfer fully: flags left behind could act on a later reply, and
    // an armed timer would announce a timeout for an upload that is already over.
    EXPECT_EQ(r.mt().flags(), 0u);
    EXPECT_FALSE(r.mt().timer_armed());
  }
  // Run with and without storing, because the count must stop the upload before the store chain
  // can begin.
  for (const bool store : {false, true}) {
    SCOPED_TRACE(store);
    Rig r(losing);
    r.set().set_missions(three_missions());
    TovoServer server;
    r.h.core.on_server_registered(server);
    std::optional<int32_t> result;
    server.upload_mission(store, [&](int32_t n) { result = n; });
    ASSERT_TRUE(r.h.run_until([&] { return result.has_value(); }));
    EXPECT_EQ(*result, TovoServer::UPLOAD_REFUSED);
    ASSERT_TRUE(r.wait_idle());
    EXPECT_TRUE(r.notice(failed)) << r.h.calls().text();
    // Waits a little after the end, so that a late setting or EEPROM write would still be seen by
    // the counts below.
    testsupport::pump_for(50);
    EXPECT_EQ(r.h.fc.count(code(C::COMMON_SET_SETTING)), 0);
    EXPECT_EQ(r.h.fc.state().eeprom_writes, 0);
  }
  // The same set on a controller that keeps it is uploaded once its count is in.
  Rig r(SimFc::Profile::inav7());
  r.set().set_missions(three_missions());
  TovoServer server;
  r.h.core.on_server_registered(server);
  std::optional<int32_t> result;
  server.upload_mission(false, [&](int32_t n) { result = n; });
  ASSERT_TRUE(r.h.run_until([&] { return result.has_value(); }));
  EXPECT_EQ(*result, 8);
  // The bus caller gets the number of points, 8, and the single count request shows that the
  // upload was checked exactly once although nothing was to be stored.
  EXPECT_EQ(r.h.fc.count(code(C::WP_GETINFO)), 1);
  ASSERT_TRUE(r.wait_idle());
}

// The count that never comes: the upload times out like a silent one.
TEST(MissionTransfer, AnUnansweredCountTimesTheUploadOut) {
  Rig r(SimFc::Profile::inav7());
  r.set().set_missions(three_missions());
  TovoServer server;
  r.h.core.on_server_registered(server);
  // The points themselves are acknowledged as usual, and only the question for the count goes
  // unanswered.
  r.h.fc.fault(testsupport::simfc::msp::WP_GETINFO, SimFc::Fault::no_reply());
  std::optional<int32_t> result;
  server.upload_mission(false, [&](int32_t n) { result = n; });
  // The harness timers move only when advanced, so the test first waits until the verify phase is
  // reached and the count request has arrived. Only then does the time measured below belong to
  // the verify timer.
  ASSERT_TRUE(r.h.run_until([&] {
    return r.mt().phase() == MT::Phase::VERIFY && r.h.fc.count(code(C::WP_GETINFO)) == 1;
  }));
  // One millisecond short of the limit nothing may have happened; the next advance completes it.
  r.h.timers.advance(MT::kVerifyTimeoutMs - 1);
  EXPECT_FALSE(r.notice("WP operation timeout"));
  EXPECT_FALSE(result.has_value());
  r.h.timers.advance(1);
  EXPECT_TRUE(r.notice("WP operation timeout.\nThe upload has probably failed, error, 0"));
  // The notice is there as soon as the timer fires, but the bus answer is waited for by running
  // the loop.
  ASSERT_TRUE(r.h.run_until([&] { return result.has_value(); }));
  EXPECT_EQ(*result, TovoServer::UPLOAD_TIMED_OUT);
  EXPECT_EQ(r.mt().phase(), MT::Phase::IDLE);
  EXPECT_FALSE(r.notice("Mission uploaded"));
  r.h.fc.clear_faults();
}

TEST(MissionTransfer, TimerOfTwentyFivePointsAndSilence) {
  Rig r(SimFc::Profile::inav7());
  TovoServer server;
  r.h.core.on_server_registered(server);
  std::vector<MissionItem> items;
  for (int i = 0; i < 25; ++i) items.push_back(item(MSPAction::WAYPOINT, 50 + i * 1e-3, -1, 40));
  r.set().set_missions({mission(items)});
  // No point is ever acknowledged, so the upload stays at its first one until the timer ends it.
  r.h.fc.fault(testsupport::simfc::msp::SET_WP, SimFc::Fault::no_reply());
  std::optional<int32_t> result;
  server.upload_mission(false, [&](int32_t n) { result = n; });
  ASSERT_EQ(r.mt().phase(), MT::Phase::UPLOAD);
  // A single request is on its way: the next point is not sent before the last one is
  // acknowledged.
  ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.count(code(C::SET_WP)) == 1; }));
  // The timer for 25 points runs 26500 ms, checked one millisecond before and then at its end.
  // Together with the 9500 ms for 8 points used elsewhere, this fits 1000 ms a point plus 1500 ms.
  r.h.timers.advance(26499);
  EXPECT_FALSE(r.notice("WP operation timeout"));
  EXPECT_EQ(r.mt().phase(), MT::Phase::UPLOAD);
  r.h.timers.advance(1);
  EXPECT_TRUE(r.notice("WP operation timeout.\nThe upload has probably failed, error, 0"));
  EXPECT_TRUE(r.h.calls().contains("MainWindow.set_normal_cursor()"));
  // The transfer is over: polling again, flags and list gone.
  EXPECT_EQ(r.mt().phase(), MT::Phase::IDLE);
  EXPECT_EQ(r.mt().flags(), 0u);
  EXPECT_TRUE(r.mt().list().empty());
  EXPECT_EQ(r.h.state().link.serstate, TOVOSERSTATE::POLLER);
  ASSERT_TRUE(r.h.run_until([&] { return result.has_value(); }));
  EXPECT_EQ(*result, TovoServer::UPLOAD_TIMED_OUT);
  // A late acknowledgement finishes nothing.
  r.h.calls().clear();
  const Bytes none;
  // Feeds the acknowledgement straight into the dispatcher, as if the reply had come after the
  // timeout. It must neither announce success nor start a save.
  r.h.dispatcher().handle_serial(C::SET_WP, none, 0, '>', false);
  EXPECT_FALSE(r.notice("Mission uploaded"));
  EXPECT_EQ(r.h.fc.count(code(C::WP_MISSION_SAVE)), 0);
}

TEST(MissionTransfer, ATimedOutUploadLeavesNoFlagsForLaterReplies) {
  Rig r(SimFc::Profile::inav7());
  r.set().set_missions(three_missions());
  r.h.fc.fault(testsupport::simfc::msp::SET_WP, SimFc::Fault::no_reply());
  // SET_ACTIVE_INDEX is the flag that matters here: if it outlived the timeout, the next count
  // reply would go on to write the setting.
  ASSERT_TRUE(r.mt().upload_mm(-1, MT::SET_ACTIVE_INDEX | MT::SHOW_INFO));
  ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.count(code(C::SET_WP)) == 1; }));
  // Eight points give a timer of 9500 ms, so this advance just reaches its end.
  r.h.timers.advance(9500);
  ASSERT_TRUE(r.notice("WP operation timeout"));
  // The fault has to go before the resend, or the repeated request would be swallowed too.
  r.h.fc.clear_faults();
  r.h.msp().resend_last();  // as the tick does after the lost reply
  // The next information request only shows the counts: no setting is written.
  r.mt().mission_info();
  ASSERT_TRUE(r.h.run_until([&] { return r.notice("Waypoints in FC"); }));
  // A setting write would follow the count reply, so some time is allowed for it before checking
  // that there was none.
  testsupport::pump_for(100);
  EXPECT_EQ(r.h.fc.count(code(C::COMMON_SET_SETTING)), 0);
  EXPECT_EQ(r.mt().flags(), 0u);
}

TEST(MissionTransfer, ArmingTheTimerRemovesTheEarlierOne) {
  Rig r(SimFc::Profile::inav7());
  // The simulator holds only the third mission, a single point, so that the first download is over
  // quickly.
  r.h.fc.state([](SimFc::State& s) { s.waypoints = sim_table({three_missions()[2]}); });
  r.mt().start_download();  // 30 s
  ASSERT_TRUE(r.wait_idle());
  // A transfer whose timer was not removed by its end (a second download over a first).
  r.mt().start_wp_timer(30000, "WP");
  // Leaves 20000 ms on the old timer. The upload below starts its own 9500 ms, so the two would
  // end at different times.
  r.h.timers.advance(10000);
  r.set().set_missions(three_missions());
  // The acknowledgement is held back, so the upload cannot finish and remove its timer before the
  // time is advanced.
  r.h.fc.fault(testsupport::simfc::msp::SET_WP, SimFc::Fault::hold());
  ASSERT_TRUE(r.mt().upload_mm(-1, 0));  // 9500 ms
  // The upload's timer is due after 9500 ms and the old one after 20000 ms, so this passes both. A
  // single notice shows that arming the second had removed the first.
  r.h.timers.advance(20001);             // past the first timer's end
  EXPECT_EQ(r.h.calls().count("MainWindow.warning_box(WP operation timeout"), 1u);
  // The fired one was the upload's own, at 9500 ms, not the stale one.
  EXPECT_EQ(r.mt().phase(), MT::Phase::IDLE);
  r.h.fc.clear_faults();
  r.h.fc.release();
}

TEST(MissionTransfer, StoreChainOrderOnEveryFirmware) {
  struct Case {
    SimFc::Profile profile;
    std::vector<C> chain;
    bool setting;
  };
  // The chain gets shorter with the firmware: INAV 7 saves, asks for the count, then writes the
  // active mission and the EEPROM. INAV 1.8 stops after the count, and a controller that is not
  // INAV stops after the save.
  const Case cases[] = {
      {SimFc::Profile::inav7(),
       {C::WP_MISSION_SAVE, C::WP_GETINFO, C::COMMON_SET_SETTING, C::EEPROM_WRITE},
       true},
      {SimFc::Profile::inav18(), {C::WP_MISSION_SAVE, C::WP_GETINFO}, false},
      {non_inav(), {C::WP_MISSION_SAVE}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile.label);
    const bool v18 = c.profile.label == "INAV 1.8.0";
    // Supervision is turned on only for INAV 1.8, where the chain needs the tick to go on.
    Rig r(c.profile, false, v18);
    auto set = three_missions();
    // Three missions are used only where the active-mission setting exists, and the other
    // firmwares get the first mission alone.
    set.resize(c.setting ? 3 : 1);
    r.set().set_missions(set);
    // Index 1 selects the second mission. It has to be set before setup_mission_from_mm() is
    // called, and it should reach the controller as 2, since the setting counts from 1.
    r.h.state().ident.mm_index = c.setting ? 1 : 0;
    r.set().setup_mission_from_mm();
    TovoServer server;
    r.h.core.on_server_registered(server);
    std::optional<int32_t> result;
    server.upload_mission(true, [&](int32_t n) { result = n; });
    if (v18) {
      // Before 4.0 the chain waits for the WP_GETINFO that the tick sends again.
      ASSERT_TRUE(r.h.run_until([&] {
        // The chain has come to rest: the count was asked once, nothing is queued, and only the
        // flags for the remaining steps are left.
        return r.h.fc.count(code(C::WP_GETINFO)) == 1 &&
               r.mt().flags() == (MT::SAVE_AFTER_SETTING | MT::RESET_AT_END) &&
               r.h.state().msp.queue.empty();
      }));
      testsupport::pump_for(50);
      // Without a tick nothing moves, so the link is still held by the upload after 50 ms.
      EXPECT_EQ(r.h.state().link.serstate, TOVOSERSTATE::SET_WP);
      ASSERT_TRUE(r.tick_until([&] {
        return r.mt().phase() == MT::Phase::IDLE &&
               r.h.state().link.serstate == TOVOSERSTATE::POLLER;
      }));
    }
    ASSERT_TRUE(r.wait_idle());
    std::vector<uint32_t> want;
    for (C x : c.chain) want.push_back(code(x));
    // The tick sends the count request a second time, so it appears twice in the log of INAV 1.8.
    if (v18) want.push_back(code(C::WP_GETINFO));
    std::vector<uint32_t> got =
        r.asked({C::WP_MISSION_SAVE, C::WP_GETINFO, C::COMMON_SET_SETTING, C::EEPROM_WRITE});
    EXPECT_EQ(got, want);
    const auto st = r.h.fc.state();
    EXPECT_EQ(st.mission_saves, 1);
    EXPECT_EQ(st.stored_mission, sim_table(set));
    EXPECT_EQ(st.eeprom_writes, c.setting ? 1 : 0);
    if (c.setting) {
      EXPECT_EQ(st.settings.at("nav_wp_multi_mission_index").value, 2);
    }
    EXPECT_TRUE(r.notice("Mission uploaded"));
    ASSERT_TRUE(r.h.run_until([&] { return result.has_value(); }));
    // The bus caller gets the number of points in the whole set: 8 for the three missions, 3 for
    // the first alone.
    EXPECT_EQ(*result, static_cast<int32_t>(multi_m::mission_point_count(set)));
    EXPECT_LE(r.h.fc.overlapping_requests(), 1);
  }
}

TEST(MissionTransfer, RefusalInsideTheChainEndsIt) {
  // Each round refuses one of the three commands that come after the save, so the chain is broken
  // at each of its later steps.
  for (uint16_t refused :
       {testsupport::simfc::msp::WP_GETINFO, testsupport::simfc::msp::COMMON_SET_SETTING,
        testsupport::simfc::msp::EEPROM_WRITE}) {
    SCOPED_TRACE(refused);
    Rig r(SimFc::Profile::inav7());
    r.set().set_missions(three_missions());
    r.h.fc.fault(refused, SimFc::Fault::error_reply());
    // Both flags are needed to get through the whole chain: the setting and EEPROM steps are
    // reached only when the active mission is to be written as well.
    ASSERT_TRUE(r.mt().upload_mm(-1, MT::STORE | MT::SET_ACTIVE_INDEX));
    ASSERT_TRUE(r.wait_idle());
    EXPECT_TRUE(r.notice("Storing the mission failed:\nthe FC refused"));
    EXPECT_EQ(r.mt().flags(), 0u);
    // Lets some time pass, to show that the link stays with the poller and that no leftover step
    // of the chain takes it back.
    testsupport::pump_for(100);
    EXPECT_EQ(r.h.state().link.serstate, TOVOSERSTATE::POLLER);
    r.h.fc.clear_faults();
  }
}

TEST(MissionTransfer, RestoreAndMissionInfo) {
  Rig r(SimFc::Profile::inav7());
  const auto set = three_missions();
  r.h.fc.state([&](SimFc::State& s) {
    // Only the stored copy is filled. The points can therefore reach the mission set only if the
    // controller loads it first and a download follows.
    s.stored_mission = sim_table(set);
    s.settings["nav_wp_multi_mission_index"].value = 0;
  });
  r.mt().restore_mission();
  ASSERT_TRUE(r.h.run_until([&] { return r.set().missions().size() == 3; }));
  ASSERT_TRUE(r.wait_idle());
  expect_same_integers(r.set().missions(), set);
  // The setting is 0, below its usual first value of 1, and must still give index 0 and not wrap
  // below it.
  EXPECT_EQ(r.set().active_index(), 0u);
  EXPECT_EQ(r.h.fc.state().mission_loads, 1);
  r.mt().mission_info();
  ASSERT_TRUE(r.h.run_until([&] {
    return r.notice("Waypoints in FC\nMax: 120 / Mission points: 8 Valid: Yes, info, 20");
  }));
  EXPECT_TRUE(r.h.calls().contains("NavStatus.set_nm_pts(8)"));
  // The flag is used up by the reply, so a later count would not open the notice again.
  EXPECT_EQ(r.mt().flags() & MT::SHOW_INFO, 0u);
}

TEST(MissionTransfer, AutoDownloadAtTheClockReply) {
  // Uses the harness directly and not Rig, because Rig fills in the identity itself and this test
  // needs the real identification to set auto_download.
  CoreHarness h(quiet(SimFc::Profile::inav7()));
  h.settings->set_auto_restore_mission(true);
  const auto set = three_missions();
  h.fc.state([&](SimFc::State& s) {
    s.waypoints = sim_table(set);
    s.rtc_seconds = 1700000000;
  });
  // Queues the first identification request, and the change to NORMAL on the next line lets the
  // exchange run until polling starts.
  h.msp().queue_cmd(C::IDENT);
  h.core.set_serstate(TOVOSERSTATE::NORMAL);
  ASSERT_TRUE(h.run_until([&] { return h.state().ident.auto_download; }));
  ASSERT_TRUE(h.run_until([&] { return h.state().link.serstate == TOVOSERSTATE::POLLER; }));
  EXPECT_TRUE(h.state().ident.auto_download);
  // The clock's reply, asked for as the GPS handler asks for it.
  h.msp().queue_cmd(C::RTC);
  // The test never asks for a download: with auto restore on, the clock's reply has to start it.
  ASSERT_TRUE(h.run_until([&] { return h.core.mission_set().missions().size() == 3; }));
  expect_same_integers(h.core.mission_set().missions(), set);
}

TEST(MissionTransfer, LostAndShortRepliesDuringADownload) {
  // Supervision is on because only the tick resends a lost request.
  Rig r(SimFc::Profile::inav7(), false, true);
  const auto set = three_missions();
  r.h.fc.state([&](SimFc::State& s) { s.waypoints = sim_table(set); });
  // The count must be known before the download, so that it goes on past the 165 of the first
  // mission.
  r.mt().mission_info();
  ASSERT_TRUE(r.h.run_until([&] { return r.mt().fc_count() == 8; }));
  // The reply to WP 2 is lost: the tick's one resend carries on.
  r.h.fc.fault_nth(testsupport::simfc::msp::WP, 2, SimFc::Fault::no_reply());
  r.h.fc.clear_log();
  r.mt().do_download_mission();
  ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.count(code(C::WP)) == 2; }));
  testsupport::pump_for(100);
  // Point 1 has arrived and the reply to point 2 was dropped, so the list stays at one point for
  // as long as no tick runs.
  EXPECT_EQ(r.mt().list().size(), 1u);
  // A short WP reply is logged and ignored: no point at 0°N 0°E.
  const Bytes short_wp(20, 0);
  r.h.dispatcher().handle_serial(C::WP, short_wp, 20, '>', false);
  EXPECT_EQ(r.mt().list().size(), 1u);
  // The first ticks notice the silence and resend the request, after which the download runs to
  // its end.
  ASSERT_TRUE(r.tick_until([&] {
    return r.mt().phase() == MT::Phase::IDLE && r.h.state().link.serstate == TOVOSERSTATE::POLLER;
  }));
  expect_same_integers(r.set().missions(), set);
  // Eight points plus one resend of point 2 make 9 requests. The short reply caused no further
  // one.
  EXPECT_EQ(r.h.fc.count(code(C::WP)), 9);
  // A short WP_GETINFO keeps the limit.
  const Bytes short_info = {0, 0, 0};
  r.h.dispatcher().handle_serial(C::WP_GETINFO, short_info, 3, '>', false);
  // The three bytes are zeros, so the limit would have changed from 120 if any part of the short
  // reply had been used.
  EXPECT_EQ(r.h.state().ident.max_wps, 120u);
}

TEST(MissionTransfer, DownloadStopsAtTheLimitAndAtA165WithoutACount) {
  // The controller holds as many points as its limit and no 165: the download ends there.
  Rig r(SimFc::Profile::inav18());
  std::vector<SimFc::Waypoint> full;
  // Fills the table up to the limit of 30. The flag is left at its default, and the latitudes
  // differ by one unit each so that no two points are the same.
  for (uint8_t i = 1; i <= 30; ++i) full.push_back({i, 1, 500000000 + i, -10000000, 4000});
  r.h.fc.state([&](SimFc::State& s) { s.waypoints = full; });
  r.mt().mission_info();
  ASSERT_TRUE(r.h.run_until([&] { return r.mt().fc_count() == 30; }));
  r.h.fc.clear_log();
  ASSERT_TRUE(r.download());
  // Point 31 must not be asked for. The points come back as one mission, although no 165 closed
  // it.
  EXPECT_EQ(r.h.fc.count(code(C::WP)), 30);
  ASSERT_EQ(r.set().missions().size(), 1u);
  EXPECT_EQ(r.set().missions()[0].size(), 30u);

  // From 4.0 without a count (no WP_GETINFO answer) the first 165 ends it.
  Rig r7(SimFc::Profile::inav7());
  r7.h.fc.state([&](SimFc::State& s) { s.waypoints = sim_table(three_missions()); });
  r7.h.state().ident.inav = false;  // asks no WP_GETINFO
  ASSERT_TRUE(r7.download());
  // The table holds 8 points, but without a count the 165 on the third ends the download, and only
  // the first mission is kept.
  EXPECT_EQ(r7.h.fc.count(code(C::WP)), 3);
  EXPECT_EQ(r7.set().missions().size(), 1u);
}

TEST(MissionTransfer, CtrlKStopsDownloadsAndUploads) {
  {
    Rig r(SimFc::Profile::inav7());
    r.h.fc.state([&](SimFc::State& s) { s.waypoints = sim_table(three_missions()); });
    // Holding the third reply fixes the moment of the cancel: two points are in and one request is
    // still open.
    r.h.fc.fault_nth(testsupport::simfc::msp::WP, 3, SimFc::Fault::hold());
    r.mt().start_download();
    ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.held() == 1; }));
    // The cancel takes effect when the held reply is let go, so the order of cancel and release
    // matters.
    r.mt().cancel();
    r.h.fc.release();
    ASSERT_TRUE(r.wait_idle());
    // A stopped download gives the same notice as a stopped upload.
    EXPECT_TRUE(r.notice("Upload cancelled, error, 10"));
    EXPECT_TRUE(r.h.calls().contains("MainWindow.set_label(validated, ⚠)"));
    EXPECT_FALSE(r.mt().timer_armed());
    testsupport::pump_for(50);
    // The third request was already out when the cancel came, and no fourth may follow.
    EXPECT_EQ(r.h.fc.count(code(C::WP)), 3);
  }
  {
    Rig r(SimFc::Profile::inav7());
    TovoServer server;
    r.h.core.on_server_registered(server);
    r.set().set_missions(three_missions());
    // For the upload, the second acknowledgement is held, with 6 of the 8 points still unsent.
    r.h.fc.fault_nth(testsupport::simfc::msp::SET_WP, 2, SimFc::Fault::hold());
    std::optional<int32_t> result;
    server.upload_mission(true, [&](int32_t n) { result = n; });
    ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.held() == 1; }));
    r.mt().cancel();
    // The cancel bit is added to the upload's flags.
    EXPECT_EQ(r.mt().flags(), MT::BUS_UPLOAD | MT::STORE | MT::CANCEL);
    r.h.fc.release();
    ASSERT_TRUE(r.wait_idle());
    EXPECT_TRUE(r.notice("Upload cancelled, error, 10"));
    ASSERT_TRUE(r.h.run_until([&] { return result.has_value(); }));
    // To the bus caller, a cancelled upload looks the same as a refused one.
    EXPECT_EQ(*result, TovoServer::UPLOAD_REFUSED);
    testsupport::pump_for(50);
    EXPECT_EQ(r.h.fc.count(code(C::SET_WP)), 2);
    // The upload was asked to store, but a cancel must also keep the half-written table from being
    // saved.
    EXPECT_EQ(r.h.fc.count(code(C::WP_MISSION_SAVE)), 0);
  }
}

TEST(MissionTransfer, RefusedAtOnceWithoutALink) {
  CoreHarness h(CoreHarness::closed());
  TovoServer server;
  h.core.on_server_registered(server);
  h.core.mission_set().set_missions(three_missions());
  std::optional<int32_t> result;
  server.upload_mission(false, [&](int32_t n) { result = n; });
  // Even without a link the caller gets an answer, which arrives by running the loop, and does not
  // have to wait for a timeout.
  ASSERT_TRUE(h.run_until([&] { return result.has_value(); }));
  EXPECT_EQ(*result, TovoServer::UPLOAD_REFUSED);
  EXPECT_EQ(h.core.mission_transfer().phase(), MT::Phase::IDLE);
}

TEST(MissionTransfer, SafeHomesReadAndWritten) {
  Rig r(SimFc::Profile::inav7());
  r.h.fc.state([](SimFc::State& s) {
    // Homes with an even index are enabled, and each position differs by its index, so a home put
    // into the wrong slot would show.
    for (int i = 0; i < 8; ++i) s.safehomes[i] = {i % 2 == 0, 500000000 + i, -10000000 - i};
  });
  auto& sh = r.mt().safe_homes();
  // Both ends of the range count: 0 to 7 asks for eight homes.
  sh.request_safehomes(0, 7);
  ASSERT_TRUE(
      r.h.run_until([&] { return r.h.calls().count("SafeHomeDialog.receive_safehome") == 8; }));
  // Leaves time for a ninth request that should not come.
  testsupport::pump_for(100);
  EXPECT_EQ(r.h.fc.count(code(C::SAFEHOME)), 8);
  // Home 6 was set to 500000006 in units of 1e-7 degree, which reads back as 50.0000006 degrees.
  EXPECT_EQ(sh.table().get_home(6)->lat, 50.0000006);
  EXPECT_TRUE(sh.table().get_home(6)->enabled);
  EXPECT_FALSE(sh.table().get_home(7)->enabled);

  r.h.fc.clear_log();
  // The same first and last index asks for exactly one home.
  sh.request_safehomes(3, 3);
  ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.count(code(C::SAFEHOME)) == 1; }));
  testsupport::pump_for(100);
  EXPECT_EQ(r.h.fc.count(code(C::SAFEHOME)), 1);

  // Only home 2 is enabled, and home i lies at 10 + i and 20 + i degrees, so home 7 is expected at
  // 17 and 27 degrees.
  for (size_t i = 0; i < 8; ++i) sh.table().set_home(i, {i == 2, 10.0 + i, 20.0 + i});
  r.h.fc.clear_log();
  sh.publish();
  // The EEPROM write is the last step of publishing, so once it is counted the log holds the
  // complete sequence.
  ASSERT_TRUE(r.h.run_until([&] { return r.h.fc.state().eeprom_writes == 1; }));
  // Eight home writes come first and a single EEPROM write last. Disabled homes are sent as well,
  // and the EEPROM is not written after each one.
  std::vector<uint32_t> writes(8, code(C::SET_SAFEHOME));
  writes.push_back(code(C::EEPROM_WRITE));
  EXPECT_EQ(r.asked({C::SET_SAFEHOME, C::EEPROM_WRITE}), writes);
  const auto st = r.h.fc.state();
  EXPECT_TRUE(st.safehomes[2].enabled);
  EXPECT_EQ(st.safehomes[7].lat, 170000000);
  EXPECT_EQ(st.safehomes[7].lon, 270000000);
}

}  // namespace
