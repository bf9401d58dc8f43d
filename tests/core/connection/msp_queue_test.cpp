// SPDX-License-Identifier: GPL-3.0-or-later
// The MSP queue and the poller against the simulated flight controller: one request in
// flight, dropped requests, resending, setting requests, the poll list and the cycle.
#include <gtest/gtest.h>

#include "core_harness.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::SimFc;
using C = MSPCmds;

namespace {

// Each test builds a CoreHarness around a simulated flight controller, drives the core through
// h.msp(), and compares what the controller received with what the shared state holds. Replies
// come back through the main loop, so a test waits with run_until before it looks at their effect.
// The queue tests call queue_cmd first and run_queue or resend_last after it. The poller tests
// build the poll list or start polling, some with the replies held, so that ticks and requests
// alternate in a fixed order.
constexpr uint32_t code(MSPCmds c) { return static_cast<uint32_t>(c); }

std::vector<uint32_t> codes(std::initializer_list<MSPCmds> cmds) {
  std::vector<uint32_t> v;
  for (auto c : cmds) v.push_back(code(c));
  return v;
}

TEST(MspQueue, OneRequestInFlightAndQueuedOnesFollowInOrder) {
  CoreHarness h(CoreHarness::bare());
  for (auto c : {C::API_VERSION, C::NAME, C::BOARD_INFO, C::FC_VARIANT, C::FC_VERSION}) {
    h.msp().queue_cmd(c);
  }
  EXPECT_TRUE(h.fc.requests().empty());  // queueing never sends
  // One call is enough for all five: it starts the first request, and the others go out as the
  // replies come in.
  h.msp().run_queue();
  ASSERT_TRUE(h.run_until([&] { return h.fc.sent().size() == 5; }));
  EXPECT_EQ(h.requested(),
            codes({C::API_VERSION, C::NAME, C::BOARD_INFO, C::FC_VARIANT, C::FC_VERSION}));
  EXPECT_EQ(h.state().msp.last_req.cmd, code(C::FC_VERSION));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(MspQueue, RequestQueuedWhileWaitingGoesOutRightAfterTheReply) {
  CoreHarness h(CoreHarness::bare());
  // Holding the replies keeps STATUS unanswered until release(), so MISC is surely queued while a
  // request is in flight.
  h.fc.fault_every(1, SimFc::Fault::hold());
  h.start_polling({C::STATUS, C::ATTITUDE, C::ALTITUDE});
  ASSERT_TRUE(h.run_until([&] { return h.fc.held() == 1; }));
  h.msp().queue_cmd(C::MISC);
  // A new held reply proves that the next request arrived. Three releases after STATUS give four
  // requests; MISC goes ahead of the poller's next entry but does not replace it, so ATTITUDE
  // still follows.
  for (int i = 0; i < 3; ++i) {
    h.fc.release();
    ASSERT_TRUE(h.run_until([&] { return h.fc.held() == 1; }));
  }
  EXPECT_EQ(h.requested(), codes({C::STATUS, C::MISC, C::ATTITUDE, C::ALTITUDE}));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(MspQueue, RequestsAreDroppedWhileClosedOrReplaying) {
  CoreHarness h(CoreHarness::closed());
  h.msp().queue_cmd(C::IDENT);
  EXPECT_TRUE(h.state().msp.queue.empty());
  std::string error;
  ASSERT_TRUE(h.core.link().open(h.fc.device(), 115200, error));
  h.state().link.replay = AppState::Link::REPLAY_BBOX;
  h.msp().queue_cmd(C::IDENT);
  EXPECT_TRUE(h.state().msp.queue.empty());
  h.state().link.replay = 0;
  h.msp().queue_cmd(C::IDENT);
  // One entry, not three: the two earlier requests were discarded, not kept until the link could
  // send them.
  EXPECT_EQ(h.state().msp.queue.size(), 1u);
}

TEST(MspQueue, ResendLastWithNothingSentSendsTheHead) {
  CoreHarness h(CoreHarness::bare());
  h.msp().resend_last();  // nothing sent, nothing queued: nothing
  testsupport::pump_for(50);
  EXPECT_TRUE(h.fc.requests().empty());
  h.msp().queue_cmd(C::BOXNAMES);
  // There is no run_queue here: resend_last itself sends the waiting head and records it in
  // last_req.
  h.msp().resend_last();
  ASSERT_TRUE(h.run_until([&] { return h.fc.requests().size() == 1; }));
  EXPECT_EQ(h.requested(), codes({C::BOXNAMES}));
  EXPECT_EQ(h.state().msp.last_req.cmd, code(C::BOXNAMES));
}

TEST(MspQueue, ResendAfterADroppedReplyRepeatsTheSameBytes) {
  CoreHarness h(CoreHarness::bare());
  // The last argument limits the fault to one reply, so the repeated request is answered and
  // sent() reaches 1 below.
  h.fc.fault(static_cast<uint16_t>(C::COMMON_SETTING), SimFc::Fault::no_reply(), 1);
  h.msp().request_common_setting("nav_rth_home_offset_distance");
  h.msp().run_queue();
  ASSERT_TRUE(h.run_until([&] { return h.fc.requests().size() == 1; }));
  h.msp().resend_last();
  ASSERT_TRUE(h.run_until([&] { return h.fc.requests().size() == 2; }));
  const auto reqs = h.fc.requests();
  // The raw frames are compared, not just the payloads, so the command and framing must match too.
  EXPECT_EQ(reqs[0].raw, reqs[1].raw);
  ASSERT_TRUE(h.run_until([&] { return h.fc.sent().size() == 1; }));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(MspQueue, SettingRequestsCarryTheNameAndAZero) {
  CoreHarness h(CoreHarness::bare());
  LogTail log;
  // 127 characters and the closing zero fill 128 bytes exactly. The 130-character name also ends
  // up at 128 bytes, so it does not go out in full.
  const std::string name127(127, 'n');
  h.msp().request_common_setting(name127);
  h.msp().request_common_setting(std::string(130, 'x'));
  const auto& q = h.state().msp.queue;
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].cmd, code(C::COMMON_SETTING));
  EXPECT_EQ(q[0].len(), 128u);
  EXPECT_EQ(q[0].data.back(), 0);
  EXPECT_EQ(std::string(q[0].data.begin(), q[0].data.end() - 1), name127);
  EXPECT_EQ(q[1].len(), 128u);
  EXPECT_EQ(log.lines_with("Request setting " + name127).size(), 1u);
  h.msp().run_queue();
  // The first of the two settings is in flight, and its name comes back without the closing zero.
  EXPECT_EQ(h.msp().setting_in_flight(), name127);
  ASSERT_TRUE(h.run_until([&] { return h.fc.requests().size() == 2; }));
  EXPECT_EQ(h.fc.requests()[0].payload.size(), 128u);
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

// One poll-list case: sensors, capabilities, status command, vehicle, force-mag, then the
// list, the estimate and the complaint.
struct PollCase {
  uint16_t sensors;
  // With 4 alone GPSSTATISTICS is missing from a list that has GPS; the row with 2 | 4 also has
  // ANALOG2 in place of ANALOG, and NAV_STATUS.
  uint32_t caps;
  MSPCmds status;
  // Vehicle 8 keeps ALTITUDE without a barometer and complains of neither BARO nor MAG: with no
  // sensors it reports "GPS", where vehicle 3 reports "GPS/BARO/MAG".
  int vehicle;  // 3 QUADX, 8 FLYING_WING
  // Stands in for the compass bit: with ACC | GPS on vehicle 3 the complaint shrinks from
  // "BARO/MAG" to "BARO", while the list stays the same.
  bool force_mag;
  // Compared as a vector, so the order counts, with the status command first.
  std::vector<MSPCmds> list;
  // The value build_pollreqs must return. It grows with the list: 18 for STATUS and ANALOG, 24
  // once ALTITUDE joins them.
  size_t estimate;
  std::string missing;  // empty: no complaint
};

TEST(MspPoller, ListFromSensorsCapabilitiesStatusAndVehicle) {
  constexpr uint16_t ACC = 1, BARO = 2, MAG = 4, GPS = 8, ALL = 15;
  const PollCase table[] = {
      {ALL,
       0,
       C::STATUS,
       3,
       false,
       {C::STATUS, C::ANALOG, C::RAW_GPS, C::COMP_GPS, C::GPSSTATISTICS, C::WP, C::ATTITUDE,
        C::ALTITUDE},
       18 + 20 + 24 + 6 + 6,
       ""},
      {ALL,
       2 | 4,
       C::INAV_STATUS,
       3,
       false,
       {C::INAV_STATUS, C::ANALOG2, C::NAV_STATUS, C::RAW_GPS, C::COMP_GPS, C::WP, C::ATTITUDE,
        C::ALTITUDE},
       61 + 7 + 24 + 6 + 6,
       ""},
      {ACC | MAG,
       0,
       C::STATUS_EX,
       3,
       false,
       {C::STATUS_EX, C::ANALOG, C::ATTITUDE},
       23 + 6,
       "GPS/BARO"},
      {ACC | GPS,
       4,
       C::STATUS,
       3,
       false,
       {C::STATUS, C::ANALOG, C::RAW_GPS, C::COMP_GPS, C::WP, C::ATTITUDE},
       18 + 24 + 6,
       "BARO/MAG"},
      {ACC | GPS,
       4,
       C::STATUS,
       3,
       true,
       {C::STATUS, C::ANALOG, C::RAW_GPS, C::COMP_GPS, C::WP, C::ATTITUDE},
       18 + 24 + 6,
       "BARO"},
      {ACC | GPS,
       4,
       C::STATUS,
       8,
       false,
       {C::STATUS, C::ANALOG, C::RAW_GPS, C::COMP_GPS, C::WP, C::ATTITUDE, C::ALTITUDE},
       18 + 24 + 6 + 6,
       ""},
      {0, 0, C::STATUS, 8, false, {C::STATUS, C::ANALOG, C::ALTITUDE}, 18 + 6, "GPS"},
      {0, 0, C::STATUS, 3, false, {C::STATUS, C::ANALOG}, 18, "GPS/BARO/MAG"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message()
                 << row.sensors << "/" << row.caps << "/" << row.vehicle << "/" << row.force_mag);
    cli::Options o;
    o.force_mag = row.force_mag;
    CoreHarness h(CoreHarness::with_cli(o, false));
    auto& st = h.state();
    // The build depends on these four fields, so they are set before it is called.
    st.status.sensors = row.sensors;
    st.ident.navcaps = row.caps;
    st.msp.status_cmd = row.status;
    st.ident.vers.mrtype = static_cast<uint8_t>(row.vehicle);
    // Opened before the first build, so that the first complaint is among the log lines counted
    // below.
    LogTail log;
    EXPECT_EQ(h.msp().build_pollreqs(), row.estimate);
    EXPECT_EQ(st.msp.poll_list, row.list);
    EXPECT_EQ(st.msp.compass, row.force_mag || (row.sensors & MAG));
    // Bit 1 is set in all rows, 2 needs GPS, and 4 needs BARO or vehicle 8. ACC | GPS therefore
    // gives 3 on vehicle 3 and 7 on vehicle 8.
    const uint8_t spk =
        1 | ((row.sensors & GPS) ? 2 : 0) | (((row.sensors & BARO) || row.vehicle == 8) ? 4 : 0);
    EXPECT_EQ(st.msp.spk, spk);
    if (row.missing.empty()) {
      EXPECT_EQ(h.calls().last(), "MainWindow.status_push()");
      EXPECT_EQ(st.msp.complaints, 0);
      continue;
    }
    const std::string shown = "MainWindow.status_push(No " + row.missing + " detected)";
    EXPECT_TRUE(h.calls().contains(shown));
    // Eight builds in all, but the complaint stops at five, on screen and in the log, so a sensor
    // that stays away does not repeat it without end.
    for (int i = 0; i < 7; ++i) h.msp().build_pollreqs();
    EXPECT_EQ(h.calls().count(shown), 5u);
    EXPECT_EQ(log.lines_with("no " + row.missing + ", sensor = 0x").size(), 5u);
    EXPECT_EQ(st.msp.complaints, 5);
    // All sensors there again: the error goes and the count starts again.
    st.status.sensors = ALL;
    h.msp().build_pollreqs();
    EXPECT_EQ(st.msp.complaints, 0);
    EXPECT_EQ(h.calls().last(), "MainWindow.status_push()");
  }
}

// Starts the poller with every reply held, so that one reply goes per tick.
void start_held(CoreHarness& h, std::vector<MSPCmds> list) {
  // Set before polling starts, or the first reply could pass unheld.
  h.fc.fault_every(1, SimFc::Fault::hold());
  h.start_polling(std::move(list));
}

// Drives the poller with one reply per tick and gives the requests in order.
std::vector<uint32_t> poll_ticks(CoreHarness& h, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    // The tick must fall while a request is unanswered; the reply released after it then brings
    // the next request at the new tick. EXPECT is used because ASSERT needs a function that
    // returns void.
    EXPECT_TRUE(h.run_until([&] { return h.fc.held() == 1; }));
    h.tick();
    h.fc.release();
  }
  // Also waits for the request that follows the last release, so n ticks give n + 1 requests: 4
  // ticks give 5.
  EXPECT_TRUE(h.run_until([&] { return h.fc.held() == 1; }));
  return h.requested();
}

TEST(MspPoller, AnalogAtMostEvery21Ticks) {
  CoreHarness h(CoreHarness::bare());
  h.state().ticks.counter = 30;
  start_held(h, {C::STATUS_EX, C::ANALOG, C::ATTITUDE});
  const auto reqs = poll_ticks(h, 60);
  std::vector<size_t> analog_at;
  for (size_t i = 0; i < reqs.size(); ++i) {
    // ANALOG breaks into the alternation, so a request right after it is not compared with it. The
    // i > 0 test keeps reqs[i - 1] in range.
    if (reqs[i] == code(C::ANALOG)) {
      analog_at.push_back(i);
    } else if (i > 0 && reqs[i - 1] != code(C::ANALOG)) {
      // In between the cycle runs STATUS_EX, ATTITUDE.
      EXPECT_NE(reqs[i], reqs[i - 1]) << i;
    }
  }
  ASSERT_GE(analog_at.size(), 3u);
  for (size_t k = 1; k < analog_at.size(); ++k) {
    // With one request per tick, a distance between indices is a distance in ticks. The upper
    // bound is above 21 because ANALOG may come due while the cycle is at another entry.
    EXPECT_GE(analog_at[k] - analog_at[k - 1], 21u);
    EXPECT_LE(analog_at[k] - analog_at[k - 1], 23u);
  }
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(MspPoller, GpsStatisticsOnlyWhileDisarmed) {
  for (bool armed : {true, false}) {
    CoreHarness h(CoreHarness::bare());
    h.state().flight.armed = armed;
    start_held(h, {C::STATUS, C::GPSSTATISTICS, C::ATTITUDE});
    const auto reqs = poll_ticks(h, 12);
    const auto n = std::count(reqs.begin(), reqs.end(), code(C::GPSSTATISTICS));
    if (armed) {
      EXPECT_EQ(n, 0);
    } else {
      // 12 ticks give 13 requests, which is four passes through a list of three and one more, so 3
      // is a loose lower bound.
      EXPECT_GE(n, 3);
    }
    EXPECT_EQ(h.fc.overlapping_requests(), 0);
  }
}

TEST(MspPoller, CycleWrapSumsTheCycleAndStartsTheNext) {
  CoreHarness h(CoreHarness::bare());
  // Starts above zero so that the reset at the wrap can be seen.
  h.state().stats.waits = 4;
  start_held(h, {C::STATUS, C::ATTITUDE});
  auto reqs = poll_ticks(h, 4);
  EXPECT_EQ(reqs, codes({C::STATUS, C::ATTITUDE, C::STATUS, C::ATTITUDE, C::STATUS}));
  const auto& msp = h.state().msp;
  // Five requests on a list of two wrap twice; the third STATUS opens a cycle that is not counted
  // yet.
  EXPECT_EQ(msp.cycle_count, 2u);
  EXPECT_EQ(msp.cycle_sum_ms, 400u);  // two ticks per cycle
  // The third cycle began at tick 4, and a tick stands for 100 ms, hence 400000 microseconds.
  EXPECT_EQ(msp.cycle_start_us, 400000);
  EXPECT_EQ(h.state().stats.waits, 0);
  h.core.link_stats().gen_serial_stats();
  // The summed 400 ms over 2 cycles.
  EXPECT_EQ(h.state().stats.avg_cycle, 200u);
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(MspPoller, EmptyListInPollerSendsNothing) {
  CoreHarness h(CoreHarness::bare());
  h.state().link.serstate = TOVOSERSTATE::NORMAL;
  // An upload during identification returns to polling before any list was built.
  h.msp().reset_poller();
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::POLLER);
  // A reply nobody asked for still reaches the poller. With an empty list there is no entry to
  // index, so no request may follow and poll_index stays 0.
  h.fc.send_msp(static_cast<uint16_t>(C::ANALOG), SimFc::Bytes(7, 0));
  ASSERT_TRUE(h.run_until([&] { return h.state().link.msp_seen; }));
  testsupport::pump_for(50);
  EXPECT_TRUE(h.fc.requests().empty());
  EXPECT_EQ(h.state().msp.poll_index, 0u);
}

TEST(MspPoller, ResetPollerByLinkState) {
  struct Case {
    TOVOSERSTATE from;
    bool no_poll;
    TOVOSERSTATE to;
  };
  const Case table[] = {
      {TOVOSERSTATE::NONE, false, TOVOSERSTATE::NONE},
      {TOVOSERSTATE::TELEM, false, TOVOSERSTATE::TELEM},
      {TOVOSERSTATE::TELEM_SP, false, TOVOSERSTATE::POLLER},
      {TOVOSERSTATE::SET_WP, false, TOVOSERSTATE::POLLER},
      {TOVOSERSTATE::NORMAL, true, TOVOSERSTATE::NORMAL},
  };
  for (const auto& c : table) {
    CoreHarness h(CoreHarness::closed());
    h.state().ticks.counter = 12;
    h.state().link.serstate = c.from;
    h.state().link.no_poll = c.no_poll;
    h.msp().wp_reset_poller();
    EXPECT_EQ(h.state().link.serstate, c.to);
    // Checked for all rows: last_req moves to the current tick even where the link state stays as
    // it was.
    EXPECT_EQ(h.state().ticks.last_req, 12u);
  }
}

TEST(MspPoller, WaypointEntryAsksForHome) {
  CoreHarness h(CoreHarness::bare());
  h.state().ticks.counter = 5;
  h.start_polling({C::WP, C::STATUS});
  // The mission transfer asks for waypoint 0, the home.
  EXPECT_EQ(h.state().ticks.last_poll, 5u);
  ASSERT_TRUE(h.run_until([&] { return !h.fc.requests().empty(); }));
  const auto first = h.fc.requests().front();
  EXPECT_EQ(first.cmd, code(C::WP));
  // The braces make one byte of value 0, not an empty payload.
  EXPECT_EQ(first.payload, std::vector<uint8_t>{0});
}

}  // namespace
