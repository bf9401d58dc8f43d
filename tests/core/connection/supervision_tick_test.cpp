// SPDX-License-Identifier: GPL-3.0-or-later
// The supervision tick on the manual timers over the simulated flight controller: MSP
// time-outs and their limits, silence in POLLER and after passive telemetry, "No data for
// 5s", the GPS-stall alarm, the armed time and the statistics, with the link open or closed.
#include "core/connection/supervision_tick.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/tovo_utils.hpp"
#include "core_harness.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::SimFc;
using C = MSPCmds;

namespace {

uint32_t code(C c) { return static_cast<uint32_t>(c); }

// A closed core on a controller without a GPS: until waypoint requests are answered the
// poll cycle stops at the home waypoint.
CoreHarness::Options closed() {
  CoreHarness::Options o = CoreHarness::closed();
  o.profile.state.sensors = 1 | 2 | 4;
  return o;
}

size_t count_lines(const LogTail& log, const std::string& part) {
  return log.lines_with(part).size();
}

// A core with the tick running, connected through the connect button.
CoreHarness::Options supervised(bool handlers = true) {
  CoreHarness::Options o = closed();
  o.supervise = true;
  o.handlers = handlers;
  return o;
}

bool polling(CoreHarness& h) {
  return h.run_until([&] {
    return h.state().link.serstate == TOVOSERSTATE::POLLER && h.state().msp.cycle_count >= 1;
  });
}

// Connected without handlers: IDENT is answered and nothing more is asked, so the link is
// quiet in NORMAL with both marks at tick 0.
void quiet_link(CoreHarness& h) {
  h.connect();
  ASSERT_TRUE(h.run_until([&] { return h.core.link().dump_stats().msgs >= 1; }));
  ASSERT_EQ(h.state().link.serstate, TOVOSERSTATE::NORMAL);
  ASSERT_EQ(h.state().ticks.counter, 0u);
}

uint64_t tx_bytes(CoreHarness& h) { return h.core.link().dump_stats().txbytes; }

TEST(SupervisionTick, MspTimeoutLimits) {
  struct Case {
    C cmd;
    uint32_t poll_timeout;
    unsigned quiet;  // ticks without a time-out; the next one times out
  };
  const Case cases[] = {
      {C::NAME, 900, 9},              // a lost reply: resent at the 10th tick
      {C::EEPROM_WRITE, 900, 27},     // a 2 s write is no time-out
      {C::WP_MISSION_SAVE, 900, 27},  // nor is a mission save
      {C::NAME, 1500, 15},
      {C::NAME, 50, 1},  // below one tick: one tick still, not a resend at every tick
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(mspcmds::name(c.cmd)) + " " + std::to_string(c.poll_timeout));
    CoreHarness h(supervised(false));
    h.settings->set_polltimeout(c.poll_timeout);
    quiet_link(h);
    h.fc.fault(static_cast<uint16_t>(c.cmd), SimFc::Fault::no_reply());
    const std::vector<uint8_t> payload = {1, 2, 3};
    h.msp().queue_cmd(c.cmd, payload);
    h.msp().run_queue();
    ASSERT_TRUE(
        h.fc.wait_for([&] { return h.fc.count(code(c.cmd)) == 1; }, std::chrono::seconds(10)));
    LogTail log;
    const uint64_t sent = tx_bytes(h);
    h.tick(c.quiet);
    EXPECT_EQ(count_lines(log, "MSP Timeout"), 0u);
    EXPECT_EQ(tx_bytes(h), sent);
    h.tick();
    const std::string line = "MSP Timeout " + std::to_string(c.quiet + 1) + " 0 0 (" +
                             std::string(mspcmds::name(c.cmd)) + " TOVO_SERSTATE_NORMAL)";
    EXPECT_EQ(count_lines(log, line), 1u) << log.text();
    EXPECT_EQ(h.state().stats.timeouts, 1u);
    EXPECT_EQ(h.state().ticks.last_req, c.quiet + 1);
    ASSERT_TRUE(
        h.fc.wait_for([&] { return h.fc.count(code(c.cmd)) == 2; }, std::chrono::seconds(10)));
    const auto reqs = h.fc.requests();
    EXPECT_EQ(reqs[reqs.size() - 1].payload, reqs[reqs.size() - 2].payload);
    EXPECT_EQ(reqs.back().payload, payload);
  }
}

TEST(SupervisionTick, NoTimeoutWhileNothingIsAwaited) {
  CoreHarness::Options o;  // open, state NONE
  o.supervise = true;
  CoreHarness h(o);
  LogTail log;
  h.tick(100);
  EXPECT_EQ(count_lines(log, "MSP Timeout"), 0u);
  EXPECT_EQ(h.state().ticks.last_rx, 100u);
  EXPECT_EQ(h.state().ticks.last_req, 100u);
  EXPECT_EQ(h.state().stats.timeouts, 0u);
}

TEST(SupervisionTick, NoPollTimesOutWithoutALogLine) {
  CoreHarness h(supervised(false));
  quiet_link(h);
  h.state().link.no_poll = true;
  h.fc.fault(static_cast<uint16_t>(C::NAME), SimFc::Fault::no_reply());
  h.msp().queue_cmd(C::NAME);
  h.msp().run_queue();
  LogTail log;
  h.tick(10);
  EXPECT_EQ(h.state().stats.timeouts, 1u);
  EXPECT_EQ(count_lines(log, "MSP Timeout"), 0u);
}

TEST(SupervisionTick, SilentPollerIsIdentifiedAgainAfterThirtySeconds) {
  CoreHarness h(supervised());
  h.connect();
  ASSERT_TRUE(polling(h));
  // Silence from the next request on: once one arrives unanswered, nothing more comes.
  const size_t before = h.fc.requests().size();
  h.fc.set_silent(true);
  ASSERT_TRUE(h.run_until([&] { return h.fc.requests().size() > before; }));
  testsupport::drain();
  const uint32_t start = h.state().ticks.counter;
  ASSERT_EQ(h.state().ticks.last_rx, start);
  LogTail log;
  h.tick(50);
  EXPECT_EQ(count_lines(log, "No data for 5s"), 0u);
  h.tick();
  EXPECT_EQ(count_lines(log, "message => No data for 5s"), 1u);
  h.tick(249);
  EXPECT_EQ(count_lines(log, "Restart poll loop"), 0u);
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::POLLER);
  EXPECT_EQ(count_lines(log, "No data for 5s"), 1u) << "once per silence";
  // Resent every 10 ticks meanwhile.
  EXPECT_EQ(h.state().stats.timeouts, 30u);
  const int idents = h.fc.count(code(C::IDENT));
  h.tick();
  EXPECT_EQ(count_lines(log, "Restart poll loop"), 1u);
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::NORMAL);
  EXPECT_EQ(h.state().ticks.counter, 0u);
  ASSERT_TRUE(h.fc.wait_for([&] { return h.fc.count(code(C::IDENT)) == idents + 1; },
                            std::chrono::seconds(10)));

  // Answered again: identified and polled, and the next silence is reported again.
  h.fc.set_silent(false);
  h.tick(10);  // IDENT went unanswered; its resend is
  ASSERT_TRUE(polling(h));
  EXPECT_FALSE(h.state().link.error_shown);
  const size_t again = h.fc.requests().size();
  h.fc.set_silent(true);
  ASSERT_TRUE(h.run_until([&] { return h.fc.requests().size() > again; }));
  h.tick(51);
  EXPECT_EQ(count_lines(log, "message => No data for 5s"), 2u);
}

TEST(SupervisionTick, StoppedTelemetryAfterMspRestartsThePoller) {
  CoreHarness h(supervised());
  h.connect();
  ASSERT_TRUE(polling(h));
  h.tick(5);
  h.fc.stream(SimFc::Stream::ltm(20, "S"));
  ASSERT_TRUE(h.run_until([&] { return h.state().link.serstate == TOVOSERSTATE::TELEM; }));
  h.fc.stop_streams();
  // In TELEM nothing more is asked, so once every frame written is decoded nothing follows.
  ASSERT_TRUE(h.run_until([&] { return h.core.link().dump_stats().msgs >= h.fc.sent().size(); }));
  testsupport::drain();
  ASSERT_EQ(h.state().ticks.telem_start, 5u);
  ASSERT_FALSE(h.state().link.no_poll);
  LogTail log;
  h.tick(20);
  EXPECT_EQ(count_lines(log, "Restart poller on telemetry timeout"), 0u);
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::TELEM);
  const int status = h.fc.count(code(h.state().msp.status_cmd));
  h.tick();
  EXPECT_EQ(count_lines(log, "Restart poller on telemetry timeout"), 1u);
  EXPECT_EQ(h.state().ticks.telem_start, 0u);
  EXPECT_NE(h.state().link.serstate, TOVOSERSTATE::TELEM);
  ASSERT_TRUE(h.fc.wait_for([&] { return h.fc.count(code(h.state().msp.status_cmd)) > status; },
                            std::chrono::seconds(10)));
  EXPECT_TRUE(h.run_until([&] { return h.state().link.serstate == TOVOSERSTATE::POLLER; }));
}

TEST(SupervisionTick, GpsStallRepeatsEveryIntervalAndIsSilentInAReplay) {
  // A sound file the alarm can find.
  const std::string dir = std::string(g_get_user_config_dir()) + "/" + TovoUtils::app_name();
  g_mkdir_with_parents(dir.c_str(), 0700);
  std::ofstream(dir + "/sat_alert.ogg") << "OggS";
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay);
    CoreHarness h(supervised(false));
    quiet_link(h);
    auto& st = h.state();
    st.link.serstate = TOVOSERSTATE::TELEM;
    st.link.no_poll = true;
    st.flight.armed = true;
    st.link.replay = replay ? AppState::Link::REPLAY_TOVO : 0;
    st.ticks.last_telem = 1;
    LogTail log;
    h.tick(21);
    EXPECT_EQ(count_lines(log, "GPS stalled"), 0u);
    h.tick();
    EXPECT_EQ(count_lines(log, "GPS stalled"), 1u);
    EXPECT_TRUE(h.calls().contains(
        "MainWindow.set_label_markup(gpslab, <span foreground = \"red\">⬤</span>)"));
    h.tick(20);
    EXPECT_EQ(count_lines(log, "GPS stalled"), 1u);
    h.tick();
    EXPECT_EQ(count_lines(log, "GPS stalled"), 2u);
    EXPECT_EQ(h.calls().count("AudioPlayer.play("), replay ? 0u : 2u) << h.calls().text();
    // Disarmed: no alarm.
    st.flight.armed = false;
    h.tick(50);
    EXPECT_EQ(count_lines(log, "GPS stalled"), 2u);
  }
}

TEST(SupervisionTick, ClosedLinkStillCountsAndShowsTheArmedTime) {
  CoreHarness h(supervised());
  LogTail log;
  h.state().conn.armed_time = 61;
  h.tick(5);
  EXPECT_EQ(h.state().ticks.counter, 5u);
  EXPECT_EQ(h.calls().count("MainWindow.set_label(elapsedlab, 01:01)"), 1u);
  EXPECT_EQ(h.calls().count("NavStatus.update_duration(1)"), 1u);
  h.state().conn.armed_time = 119;
  h.tick();
  EXPECT_TRUE(h.calls().contains("MainWindow.set_label(elapsedlab, 01:59)"));
  EXPECT_EQ(h.calls().count("NavStatus.update_duration("), 1u) << "same minute";
  h.state().conn.armed_time = -1;
  h.tick();
  EXPECT_EQ(h.calls().last(), "MainWindow.set_label(elapsedlab, 00:00)");
  EXPECT_EQ(h.state().conn.armed_time, 0);
  h.tick(200);
  EXPECT_EQ(h.calls().count("MainWindow.set_label(elapsedlab"), 3u);
  EXPECT_EQ(h.calls().count("TelemetryStats.update("), 0u);
  EXPECT_EQ(count_lines(log, "MSP Timeout"), 0u);
}

TEST(SupervisionTick, StatisticsEverySecond) {
  CoreHarness h(supervised());
  h.connect();
  ASSERT_TRUE(polling(h));
  h.calls().clear();
  h.tick(9);
  EXPECT_EQ(h.calls().count("TelemetryStats.update("), 0u);
  h.tick();
  EXPECT_EQ(h.calls().count("TelemetryStats.update("), 1u);
  h.tick(20);
  EXPECT_EQ(h.calls().count("TelemetryStats.update("), 3u);
  EXPECT_GT(h.state().stats.msgs, 0u);
  EXPECT_GT(h.state().stats.rxbytes, 0u);
}

}  // namespace
