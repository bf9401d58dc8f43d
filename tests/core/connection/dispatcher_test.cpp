// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatcher against the simulated flight controller: its table, the error fallbacks of
// identification, first telemetry and the keep-alive, forwarding, the unknown report, the
// RADIO reply and the payload a handler sees.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "core_harness.hpp"
#include "frame_encoder.hpp"
#include "log_tail.hpp"
#include "main_loop.hpp"

using testsupport::CoreHarness;
using testsupport::LogTail;
using testsupport::SimFc;
using C = MSPCmds;
using Radar = Dispatcher::Radar;

namespace {

// Exercises the dispatcher by two routes: replies travel from the simulated flight controller
// through the link and the main loop, so the test has to wait for them, or a test calls
// handle_serial itself and can look at the result at once. Results are read from the application
// state, the log, the recorded window calls and the frames the simulator received. Some tests swap
// handlers with set_handler and collect what those see in globals, which have to be reset before
// use because they outlive each harness.
constexpr uint32_t code(MSPCmds c) { return static_cast<uint32_t>(c); }

// The frame the simulator received last, waited for.
std::optional<SimFc::Frame> last_request(CoreHarness& h, size_t count) {
  // Waits for at least count requests and returns the newest. With count 2, after one failed
  // request, that is the fallback. An empty result means the wait ran out, which the caller has to
  // assert on before reading the frame.
  if (!h.run_until([&] { return h.fc.requests().size() >= count; })) return std::nullopt;
  return h.fc.requests().back();
}

// Compares the whole table, so a row added to or dropped from the dispatcher fails here until this
// list follows. LTM codes are 0x10000 plus the frame letter, so 'A' (0x41) is 0x10041; MAVLink
// codes are 0x20000 plus the message id, so id 30 is 0x2001E.
TEST(DispatcherTable, HoldsEveryHandledCommandWithItsRadarRule) {
  // The handled commands as the protocol notes list them, with the radar rules.
  const std::vector<std::pair<uint32_t, Radar>> expected = {
      {1, Radar::NONE},
      {2, Radar::THEN_RETURN},
      {3, Radar::THEN_RETURN},
      {4, Radar::NONE},
      {5, Radar::NONE},
      {10, Radar::THEN_RETURN},
      {12, Radar::NONE},
      {13, Radar::NONE},
      {18, Radar::NONE},
      {19, Radar::NONE},
      {20, Radar::NONE},
      {23, Radar::NONE},
      {24, Radar::NONE},
      {36, Radar::NONE},
      {68, Radar::NONE},
      {70, Radar::NONE},
      {80, Radar::NONE},
      {100, Radar::NONE},
      {101, Radar::THEN_RETURN},
      {106, Radar::THEN_END},
      {107, Radar::NONE},
      {108, Radar::NONE},
      {109, Radar::NONE},
      {110, Radar::NONE},
      {113, Radar::NONE},
      {114, Radar::NONE},
      {116, Radar::NONE},
      {118, Radar::NONE},
      {119, Radar::ONLY},
      {121, Radar::NONE},
      {122, Radar::NONE},
      {150, Radar::NONE},
      {151, Radar::NONE},
      {166, Radar::NONE},
      {199, Radar::NONE},
      {209, Radar::NONE},
      {215, Radar::NONE},
      {246, Radar::NONE},
      {247, Radar::NONE},
      {248, Radar::NONE},
      {250, Radar::NONE},
      {253, Radar::NONE},
      {0x1002, Radar::NONE},
      {0x1003, Radar::NONE},
      {0x1004, Radar::NONE},
      {0x100B, Radar::NONE},
      {0x2000, Radar::NONE},
      {0x2002, Radar::NONE},
      {0x2010, Radar::NONE},
      {0x201A, Radar::NONE},
      {0x2038, Radar::NONE},
      {0x2039, Radar::NONE},
      // LTM A G N O S X a q r x
      {0x10041, Radar::NONE},
      {0x10047, Radar::NONE},
      {0x1004E, Radar::NONE},
      {0x1004F, Radar::NONE},
      {0x10053, Radar::NONE},
      {0x10058, Radar::NONE},
      {0x10061, Radar::NONE},
      {0x10071, Radar::NONE},
      {0x10072, Radar::NONE},
      {0x10078, Radar::NONE},
      // MAVLink
      {0x20000, Radar::NONE},
      {0x20001, Radar::NONE},
      {0x20018, Radar::NONE},
      {0x2001D, Radar::NONE},
      {0x2001E, Radar::NONE},
      {0x20021, Radar::NONE},
      {0x20023, Radar::NONE},
      {0x20031, Radar::NONE},
      {0x20042, Radar::NONE},
      {0x2004A, Radar::NONE},
      {0x2006D, Radar::NONE},
      {0x20093, Radar::NONE},
      {0x200A6, Radar::NONE},
      {0x200CA, Radar::NONE},
      {0x200CB, Radar::NONE},
      {0x200F6, Radar::NONE},
      {0x200FD, Radar::NONE},
  };
  CoreHarness h(CoreHarness::closed());
  const auto& rows = h.dispatcher().rows();
  std::vector<std::pair<uint32_t, Radar>> got;
  for (const auto& r : rows) got.emplace_back(code(r.cmd), r.radar);
  // Only the expected list is sorted. The rows are compared in their own order, so the check also
  // demands that the table stands in ascending command order.
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(got, sorted);
  // Identification, configuration, status, the mission replies and the radar positions have
  // their handlers; the rest come later.
  const std::set<MSPCmds> handled = {C::API_VERSION,
                                     C::FC_VARIANT,
                                     C::FC_VERSION,
                                     C::BOARD_INFO,
                                     C::BUILD_INFO,
                                     C::NAME,
                                     C::NAV_POSHOLD,
                                     C::SET_NAV_POSHOLD,
                                     C::FW_CONFIG,
                                     C::SET_FW_CONFIG,
                                     C::FEATURE,
                                     C::REBOOT,
                                     C::DATAFLASH_SUMMARY,
                                     C::BLACKBOX_CONFIG,
                                     C::BLACKBOX_CONFIGv2,
                                     C::IDENT,
                                     C::BOXNAMES,
                                     C::MISC,
                                     C::ACTIVEBOXES,
                                     C::NAV_CONFIG,
                                     C::SET_NAV_CONFIG,
                                     C::RTC,
                                     C::SET_RTC,
                                     C::EEPROM_WRITE,
                                     C::DEBUGMSG,
                                     C::COMMON_SET_TZ,
                                     C::COMMON_SETTING,
                                     C::COMMON_SET_SETTING,
                                     C::INAV_MIXER,
                                     C::STATUS,
                                     C::STATUS_EX,
                                     C::INAV_STATUS,
                                     C::SENSOR_STATUS,
                                     C::WP_GETINFO,
                                     C::WP,
                                     C::SET_WP,
                                     C::WP_MISSION_SAVE,
                                     C::WP_MISSION_LOAD,
                                     C::SAFEHOME,
                                     C::SET_SAFEHOME,
                                     C::RADAR_POS,
                                     C::COMMON_SET_RADAR_POS,
                                     C::RAW_GPS,
                                     C::COMP_GPS,
                                     C::ATTITUDE,
                                     C::ALTITUDE,
                                     C::ANALOG,
                                     C::ANALOG2,
                                     C::NAV_STATUS,
                                     C::TN_FRAME,
                                     C::GPSSTATISTICS,
                                     C::TA_FRAME,
                                     C::TG_FRAME,
                                     C::TO_FRAME,
                                     C::TS_FRAME,
                                     C::TX_FRAME,
                                     C::Ta_FRAME,
                                     C::Tq_FRAME,
                                     C::Tr_FRAME,
                                     C::Tx_FRAME,
                                     C::MAVLINK_MSG_ID_HEARTBEAT,
                                     C::MAVLINK_MSG_ID_SYS_STATUS,
                                     C::MAVLINK_MSG_GPS_RAW_INT,
                                     C::MAVLINK_MSG_ATTITUDE,
                                     C::MAVLINK_MSG_VFR_HUD,
                                     C::MAVLINK_MSG_RC_CHANNELS_RAW,
                                     C::MAVLINK_MSG_GPS_GLOBAL_ORIGIN,
                                     C::MAVLINK_MSG_BATTERY_STATUS,
                                     C::MAVLINK_MSG_ID_RADIO,
                                     C::MAVLINK_MSG_ID_TRAFFIC_REPORT,
                                     C::MAVLINK_MSG_STATUSTEXT};
  // Accepted and ignored: SCALED_PRESSURE, GLOBAL_POSITION_INT, DATA_REQUEST, RADIO_STATUS,
  // OWNSHIP and STATUS keep their rows without a handler, so they are not "unknown".
  for (const auto& r : rows)
    EXPECT_EQ(r.handler != nullptr, handled.count(r.cmd) == 1) << code(r.cmd);
  // A command without a row cannot be given a handler: set_handler reports false.
  EXPECT_FALSE(h.dispatcher().set_handler(MSPCmds{77}, nullptr));
}

// A failed request and what follows it.
struct Fallback {
  MSPCmds failed;
  std::optional<MSPCmds> next;  // none: nothing is sent
  // What msp.status_cmd must hold afterwards. A failed ACTIVEBOXES or INAV_STATUS leaves STATUS_EX
  // there; a failed STATUS_EX steps down to STATUS.
  MSPCmds status_cmd;
};

TEST(DispatcherErrors, EveryFailedRequestHasItsFallback) {
  const Fallback table[] = {
      {C::API_VERSION, C::BOXNAMES, C::STATUS},
      {C::NAME, C::BOARD_INFO, C::STATUS},
      {C::INAV_MIXER, C::BOARD_INFO, C::STATUS},
      {C::BLACKBOX_CONFIGv2, C::BLACKBOX_CONFIG, C::STATUS},
      {C::IDENT, C::API_VERSION, C::STATUS},
      {C::ACTIVEBOXES, C::STATUS_EX, C::STATUS_EX},
      {C::INAV_STATUS, C::STATUS_EX, C::STATUS_EX},
      {C::STATUS_EX, C::STATUS, C::STATUS},
      {C::COMMON_SET_TZ, C::BUILD_INFO, C::STATUS},
      {C::FC_VARIANT, C::STATUS, C::STATUS},
      {C::BOARD_INFO, C::STATUS, C::STATUS},
      {C::MISC, C::STATUS, C::STATUS},
      {C::WP_MISSION_LOAD, C::STATUS, C::STATUS},
      {C::WP_GETINFO, std::nullopt, C::STATUS},
      {C::SET_RTC, std::nullopt, C::STATUS},
      {C::COMMON_SETTING, std::nullopt, C::STATUS},
      {C::COMMON_SET_SETTING, std::nullopt, C::STATUS},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(mspcmds::name(row.failed));
    // A new harness for each row keeps the fault, the queue and status_cmd of one row out of the
    // next.
    CoreHarness h(CoreHarness::bare());
    // Starts nonzero so that the reset after a failed COMMON_SET_TZ can be seen.
    h.state().ident.rtc_secs = 1234;
    h.fc.fault(static_cast<uint16_t>(row.failed), SimFc::Fault::error_reply());
    h.msp().queue_cmd(row.failed);
    h.msp().run_queue();
    if (row.next) {
      // The failed command is the first request and its fallback the second. For INAV_STATUS the
      // simulator answers with an error and must then receive STATUS_EX.
      auto f = last_request(h, 2);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->cmd, code(*row.next));
      // The fallback is answered; the poller is not running, so nothing follows.
      ASSERT_TRUE(h.run_until([&] { return h.fc.sent().size() >= 2; }));
    } else {
      // The first frame sent is the error reply itself. An empty queue alone would not prove that
      // nothing follows, so the loop runs 50 ms longer to let an unwanted fallback reach the
      // simulator before the requests are counted.
      ASSERT_TRUE(h.run_until([&] { return h.fc.sent().size() >= 1; }));
      ASSERT_TRUE(h.run_until([&] { return h.state().msp.queue.empty(); }));
      testsupport::pump_for(50);
      EXPECT_EQ(h.fc.requests().size(), 1u);
    }
    EXPECT_EQ(h.state().msp.status_cmd, row.status_cmd);
    if (row.failed == C::COMMON_SET_TZ) {
      EXPECT_EQ(h.state().ident.rtc_secs, 0);
    }
    EXPECT_EQ(h.fc.overlapping_requests(), 0);
  }
}

TEST(DispatcherErrors, NavConfigClearsTheCapabilitiesAndSendsNothingMore) {
  CoreHarness h;
  // Any nonzero value would do; it makes the clearing visible.
  h.state().ident.navcaps = 7;
  h.fc.fault(static_cast<uint16_t>(C::NAV_CONFIG), SimFc::Fault::error_reply());
  h.msp().queue_cmd(C::NAV_CONFIG);
  h.msp().run_queue();
  h.msp().queue_cmd(C::MISC);  // waits behind the failing request
  LogTail log;
  // The blank before the newline belongs to the expected text. In a COMMON_SETTING error the name
  // of the setting stands after it.
  ASSERT_TRUE(log.wait_for("MSP Error: MSP_CMDS_NAV_CONFIG[122] \n"));
  EXPECT_EQ(h.state().ident.navcaps, 0u);
  // The entry left is MISC: the error neither brings a fallback nor sends on what was waiting, so
  // the simulator has seen NAV_CONFIG alone.
  EXPECT_EQ(h.state().msp.queue.size(), 1u);
  EXPECT_EQ(h.fc.requests().size(), 1u);
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

TEST(DispatcherErrors, SettingErrorNamesTheSettingInFlight) {
  CoreHarness h;
  h.fc.fault(static_cast<uint16_t>(C::COMMON_SETTING), SimFc::Fault::error_reply());
  h.msp().request_common_setting("gps_min_sats");
  h.msp().run_queue();
  // Identification queues more behind it; the error still names the one in flight.
  h.msp().request_common_setting("inav_max_eph_epv");
  LogTail log;
  // 4099 is the command 0x1003 in decimal. Two different names are requested so that a report
  // naming the latest one instead of the failed one would not match.
  ASSERT_TRUE(log.wait_for("MSP Error: MSP_CMDS_COMMON_SETTING[4099] gps_min_sats\n"));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

// Counts what reaches the handlers of the MAVLink rows.
int g_mav_handled = 0;
// A handler receives just the core and the message, so the count has to live outside it. Returning
// END lets dispatch run on to its end.
Dispatcher::Next count_mav(TovoCore&, const Dispatcher::Message&) {
  ++g_mav_handled;
  return Dispatcher::Next::END;
}

TEST(DispatcherTelemetry, MavlinkOnlyStreamGoesToTelemetryOnceWithKeepAlive) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    CoreHarness h;
    h.settings->set_manage_power(true);
    g_mav_handled = 0;
    for (const auto& r : h.dispatcher().rows()) {
      // Covers the MAVLink rows that have no handler of their own too, so messages that are
      // otherwise ignored are counted as well.
      if (mspcmds::is_mav(r.cmd)) h.dispatcher().set_handler(r.cmd, count_mav);
    }
    LogTail log;
    h.fc.stream(SimFc::Stream::mavlink(200, version));
    ASSERT_TRUE(h.run_until([&] { return g_mav_handled >= 20; }));
    // Stop first, then drain: the count must stand still before it is compared with the number of
    // heartbeats.
    h.fc.stop_streams();
    testsupport::pump_for(50);  // what is still on the line
    // One of ours with the 1st, 9th, 17th ... message.
    const int handled = g_mav_handled;
    // Division rounded up: 20 messages give 27 / 8 = 3 heartbeats, for the 1st, 9th and 17th; 24
    // still give 3 and 25 give 4. The wait is needed because the last heartbeat may still be on
    // its way to the simulator.
    EXPECT_TRUE(h.fc.wait_for([&] { return h.fc.heartbeats() == (handled + 7) / 8; },
                              std::chrono::seconds(5)))
        << h.fc.heartbeats() << " for " << handled;
    // A ground station's heartbeat: type 6, autopilot 8 (invalid), MAVLink version 3.
    const SimFc::Bytes ours{0, 0, 0, 0, 6, 8, 0, 0, 3};
    for (const auto& f : h.fc.log()) {
      if (f.is_mavlink()) {
        // The keep-alive goes out as MAVLink 1 even when the incoming stream is version 2.
        EXPECT_EQ(f.proto, frame_parser::Proto::mavlink_v1);
        EXPECT_EQ(f.payload, ours);
      }
    }
    const auto& st = h.state();
    EXPECT_TRUE(st.link.no_poll);
    EXPECT_TRUE(st.link.telem_seen);
    EXPECT_EQ(st.link.serstate, TOVOSERSTATE::TELEM);
    // One line for twenty or more messages: the start of telemetry is announced once, and the same
    // holds for the inhibit below.
    EXPECT_EQ(log.lines_with("MAVlink telemetry").size(), 1u);
    EXPECT_EQ(log.lines_with("Managing screen idle and suspend").size(), 1u);
    EXPECT_EQ(h.calls().count("MainWindow.inhibit(tovo telem)"), 1u);
    EXPECT_TRUE(h.calls().contains("MainWindow.set_label(verlab, MAVlink telemetry)"));
    EXPECT_TRUE(h.calls().contains("MainWindow.set_label_tooltip(verlab, MAVlink telemetry)"));
    EXPECT_EQ(st.ident.fc_kind, mw_chooser::MWVAR::CF);
    EXPECT_EQ(st.ident.vers.fc_family, 3u);
    // The cookie stays in the link state while the inhibit is held; zero stands for none, as the
    // replay test expects.
    EXPECT_NE(st.link.inhibit_cookie, 0u);
    EXPECT_EQ(h.fc.overlapping_requests(), 0);
  }
}

TEST(DispatcherTelemetry, MavlinkRadioAloneCountsOnlyForTheKeepAlive) {
  CoreHarness h;
  const std::array<uint8_t, 9> radio{};
  for (int i = 0; i < 9; ++i)
    h.dispatcher().handle_serial(C::MAVLINK_MSG_ID_RADIO, radio, 9, 0, false);
  // Nine is the smallest number that shows the interval, with heartbeats for the 1st and the 9th
  // message.
  ASSERT_TRUE(h.fc.wait_for([&] { return h.fc.heartbeats() == 2; }, std::chrono::seconds(5)));
  const auto& st = h.state();
  EXPECT_TRUE(st.link.telem_seen);
  EXPECT_TRUE(st.link.no_poll);
  // Radio messages mark telemetry as seen and stop polling, but they do not start it: no start
  // tick, no TELEM state and no identification as an API-capable controller.
  EXPECT_EQ(st.ticks.telem_start, 0u);
  EXPECT_EQ(st.link.serstate, TOVOSERSTATE::NONE);
  EXPECT_FALSE(st.ident.api_capable);
  // Nine messages at one heartbeat in eight leave a count of 1.
  EXPECT_EQ(st.ticks.heartbeat, 1);
}

TEST(DispatcherTelemetry, ReplayOfOwnLogTakesNoInhibitAndKeepsTheState) {
  CoreHarness h;
  // Power management is on, so that the missing inhibit is due to the replay and not to the
  // setting.
  h.settings->set_manage_power(true);
  h.state().link.replay = AppState::Link::REPLAY_TOVO;
  // Set to NORMAL by hand, so that a switch to TELEM would show; both an LTM and a MAVLink message
  // must leave it.
  h.state().link.serstate = TOVOSERSTATE::NORMAL;
  const std::array<uint8_t, 14> a{};
  h.dispatcher().handle_serial(C::TA_FRAME, a, 6, 0, false);
  h.dispatcher().handle_serial(C::MAVLINK_MSG_ATTITUDE, a, 14, 0, false);
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::NORMAL);
  EXPECT_EQ(h.state().ticks.telem_start, 0u);
  // The search text stops at the parenthesis, so an inhibit with any reason would be found.
  EXPECT_EQ(h.calls().count("MainWindow.inhibit("), 0u);
  EXPECT_EQ(h.state().link.inhibit_cookie, 0u);
  // A replay of another kind does start telemetry.
  h.state().link.replay = AppState::Link::REPLAY_BBOX;
  // The same frame as before with just the replay kind changed, which ties the different outcome
  // to that field.
  h.dispatcher().handle_serial(C::TA_FRAME, a, 6, 0, false);
  EXPECT_EQ(h.state().link.serstate, TOVOSERSTATE::TELEM);
  EXPECT_EQ(h.state().ticks.telem_start, 1u);
}

// One forwarding case: setting, message, whether the far end gets it.
struct Forwarding {
  // In the table, 0 forwards nothing, 1 the LTM frames alone, 2 a choice of LTM and MAVLink
  // messages, and 4 MSP as well. The row for MAVLink id 300 has no place in the dispatcher's table
  // and is not forwarded even at 4, while SCALED_PRESSURE, which has a row but no handler, is.
  int setting;
  MSPCmds cmd;
  bool forwarded;
};

TEST(DispatcherForwarding, BySettingProtocolAndFrame) {
  const Forwarding table[] = {
      {0, C::TA_FRAME, false},
      {0, C::MAVLINK_MSG_ATTITUDE, false},
      {0, C::ANALOG, false},
      {1, C::TA_FRAME, true},
      {1, C::TO_FRAME, true},
      {1, C::MAVLINK_MSG_ATTITUDE, false},
      {1, C::ANALOG, false},
      {2, C::TA_FRAME, true},
      {2, C::TG_FRAME, true},
      {2, C::TS_FRAME, true},
      {2, C::TO_FRAME, false},
      {2, C::TX_FRAME, false},
      {2, C::MAVLINK_MSG_ID_HEARTBEAT, true},
      {2, C::MAVLINK_MSG_ID_SYS_STATUS, true},
      {2, C::MAVLINK_MSG_GPS_RAW_INT, true},
      {2, C::MAVLINK_MSG_ATTITUDE, true},
      {2, C::MAVLINK_MSG_RC_CHANNELS_RAW, true},
      {2, C::MAVLINK_MSG_VFR_HUD, true},
      {2, C::MAVLINK_MSG_SCALED_PRESSURE, false},
      {2, C::ANALOG, false},
      {3, C::TA_FRAME, false},
      {3, C::MAVLINK_MSG_ATTITUDE, false},
      {4, C::TA_FRAME, true},
      {4, C::TO_FRAME, true},
      {4, C::MAVLINK_MSG_SCALED_PRESSURE, true},
      {4, C::ANALOG, true},
      {4, C::INAV_STATUS, true},
      {4, MSPCmds{0x20000 + 300}, false},
  };
  CoreHarness h(CoreHarness::closed());
  SimFc::Options listening;
  listening.listen_only = true;
  SimFc far(SimFc::Profile::inav7(), listening);
  far.start_pty();
  auto fwd = MWSerial::create_forwarder();
  std::string error;
  ASSERT_TRUE(fwd->open(far.device(), 115200, error)) << error;
  h.core.set_forwarder(fwd);
  // The bytes count up from 1 to 14 and the rest are zero, so a payload that arrives shifted or at
  // the wrong length does not compare equal.
  const std::array<uint8_t, 32> payload{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << row.setting << " " << std::hex << code(row.cmd));
    h.settings->set_forward(row.setting);
    // Needed for the count below, which must see the frames of this row alone.
    far.clear_log();
    // An LTM frame carries no length, as its letter fixes it, so a receiver can parse it only at
    // that exact size. The other protocols send their length and six bytes will do.
    const unsigned len =
        mspcmds::is_ltm(row.cmd)
            ? static_cast<unsigned>(frame_parser::ltm_length(mspcmds::ltm_letter(row.cmd)))
            : 6u;
    h.dispatcher().handle_serial(row.cmd, payload, len, mspcmds::is_msp(row.cmd) ? '>' : 0, false);
    // A marker behind it tells when everything before has arrived.
    fwd->send_mav(uint8_t{250}, std::span<const uint8_t>(payload).first(4));
    // The line keeps the order of frames, so once the marker is last in the log a forwarded
    // message must already stand before it. That proves "not forwarded" without a fixed delay.
    ASSERT_TRUE(far.wait_for(
        [&] {
          auto log = far.log();
          return !log.empty() && log.back().is_mavlink() && log.back().cmd == 250;
        },
        std::chrono::seconds(5)));
    const auto log = far.log();
    // Two frames are the message and the marker; one is the marker alone.
    ASSERT_EQ(log.size(), row.forwarded ? 2u : 1u);
    if (!row.forwarded) continue;
    const auto& f = log.front();
    EXPECT_EQ(f.payload, SimFc::Bytes(payload.begin(), payload.begin() + len));
    if (mspcmds::is_msp(row.cmd)) {
      // The forwarder writes its own direction, in the version the command needs.
      EXPECT_EQ(f.direction, fwd->tx_direction());
      EXPECT_EQ(f.cmd, code(row.cmd));
      // MSP version 1 has a single byte for the command, so larger numbers need version 2: ANALOG
      // (110) goes out as version 1 and INAV_STATUS (0x2000) as version 2.
      EXPECT_EQ(f.proto,
                code(row.cmd) > 254 ? frame_parser::Proto::msp_v2 : frame_parser::Proto::msp_v1);
    } else if (mspcmds::is_ltm(row.cmd)) {
      EXPECT_EQ(f.cmd, mspcmds::ltm_letter(row.cmd));
    } else {
      EXPECT_EQ(f.cmd, mspcmds::mav_id(row.cmd));
    }
  }
  EXPECT_EQ(far.overlapping_requests(), 0);
  fwd->close();
}

TEST(DispatcherReports, UnknownReplyIsLoggedWithItsBytes) {
  for (bool dump : {true, false}) {
    CoreHarness h;
    h.settings->set_dump_unknown(dump);
    LogTail log;
    h.fc.send_msp(77, {1, 2, 3});
    // The newline is part of both texts. Without the dump it follows the parenthesis directly, so
    // a byte list printed regardless would fail the match.
    const std::string line = dump ? "** Unknown MSP : 77 / 0x4d (3bytes) [ 01 02 03 ]\n"
                                  : "** Unknown MSP : 77 / 0x4d (3bytes)\n";
    EXPECT_TRUE(log.wait_for(line)) << log.messages();
    EXPECT_EQ(h.fc.overlapping_requests(), 0);
  }
  CoreHarness h;
  h.settings->set_dump_unknown(true);
  LogTail log;
  // The direct calls use codes without a row. The report takes the protocol's base off again:
  // 0x10000 + 'Z' is logged as LTM 90, and 0x20000 + 300 as MAVLink 300.
  h.dispatcher().handle_serial(MSPCmds{0x10000 + 'Z'}, {}, 0, 0, false);
  h.dispatcher().handle_serial(MSPCmds{0x20000 + 300}, {}, 0, 0, false);
  EXPECT_EQ(log.lines_with("** Unknown LTM : 90 / 0x5a (0bytes)").size(), 1u);
  EXPECT_EQ(log.lines_with("** Unknown MAVLink : 300 / 0x12c (0bytes)").size(), 1u);
}

TEST(DispatcherReports, RadioReplyLeavesTheMarks) {
  CoreHarness h;
  auto& st = h.state();
  // Three different numbers, so that each mark shows whether it was left alone (7 and 8) or set
  // from the counter (40).
  st.ticks.counter = 40;
  st.ticks.last_rx = 7;
  st.ticks.last_req = 8;
  st.link.error_shown = true;
  h.fc.send_msp(static_cast<uint16_t>(C::RADIO), SimFc::Bytes(9, 0));
  ASSERT_TRUE(h.run_until([&] { return st.link.radio_seen; }));
  EXPECT_EQ(st.ticks.last_rx, 7u);
  EXPECT_EQ(st.ticks.last_req, 8u);
  EXPECT_TRUE(st.link.error_shown);
  // Any other reply sets both and clears the error.
  h.fc.send_msp(static_cast<uint16_t>(C::ANALOG), SimFc::Bytes(7, 0));
  // Compares for equality, so it relies on the tick counter still being 40 when the reply is
  // handled.
  ASSERT_TRUE(h.run_until([&] { return st.ticks.last_rx == 40; }));
  EXPECT_EQ(st.ticks.last_req, 40u);
  EXPECT_FALSE(st.link.error_shown);
  EXPECT_TRUE(h.calls().contains("MainWindow.status_push()"));
  // Ignoring the radio leaves radio-seen as it is.
  cli::Options ignore_radio;
  ignore_radio.ignore_3dr = true;
  CoreHarness ignoring(CoreHarness::with_cli(ignore_radio));
  ignoring.fc.send_msp(static_cast<uint16_t>(C::RADIO), SimFc::Bytes(9, 0));
  // An ignored RADIO reply leaves nothing to wait for, so an ANALOG reply is sent behind it and
  // its msp_seen ends the wait. The short pump afterwards takes in whatever is still under way
  // before radio_seen is checked.
  ignoring.fc.send_msp(static_cast<uint16_t>(C::ANALOG), SimFc::Bytes(7, 0));
  ASSERT_TRUE(ignoring.run_until([&] { return ignoring.state().link.msp_seen; }));
  testsupport::pump_for(50);
  EXPECT_FALSE(ignoring.state().link.radio_seen);
}

// What the ATTITUDE handler saw.
std::vector<uint8_t> g_seen;
size_t g_seen_size = 0;
Dispatcher::Next keep_attitude(TovoCore&, const Dispatcher::Message& msg) {
  // Copies the bytes out, because the next reply is read into the link's buffer again.
  g_seen.assign(msg.payload.begin(), msg.payload.end());
  g_seen_size = msg.payload.size();
  return Dispatcher::Next::END;
}

TEST(DispatcherReports, CutPayloadReachesTheHandlerAtItsLength) {
  CoreHarness h;
  h.dispatcher().set_handler(C::ATTITUDE, keep_attitude);
  // A size that neither reply has, so each wait below ends only once the handler has run.
  g_seen_size = 99;
  // A whole reply first fills the link's buffer, then the cut one follows.
  h.fc.fault_nth(static_cast<uint16_t>(C::ATTITUDE), 2, SimFc::Fault::cut(2));
  // Three values of two bytes make the full reply of six. The six bytes all differ, so one left
  // over from the first reply could be recognised in the second.
  h.fc.state([](SimFc::State& s) {
    s.roll_dd = 0x0102;
    s.pitch_dd = 0x0304;
    s.heading_deg = 0x0506;
  });
  h.msp().queue_cmd(C::ATTITUDE);
  h.msp().run_queue();
  ASSERT_TRUE(h.run_until([&] { return g_seen_size == 6; }));
  h.msp().queue_cmd(C::ATTITUDE);
  h.msp().run_queue();
  ASSERT_TRUE(h.run_until([&] { return g_seen_size == 2; }));
  // The low byte comes first, so the roll 0x0102 arrives as 02 01. A handler given the old length
  // would also see the pitch and heading bytes of the first reply.
  EXPECT_EQ(g_seen, (std::vector<uint8_t>{0x02, 0x01}));
  EXPECT_EQ(h.fc.overlapping_requests(), 0);
}

}  // namespace

namespace {

int g_handled = 0;
Dispatcher::Next count_handled(TovoCore&, const Dispatcher::Message&) {
  ++g_handled;
  return Dispatcher::Next::END;
}
// Counts in the same global as count_handled but answers RETURN, which leaves dispatch without its
// end.
Dispatcher::Next returning(TovoCore&, const Dispatcher::Message&) {
  ++g_handled;
  return Dispatcher::Next::RETURN;
}

// A radar node's request ('<') of a command with a radar rule: whether its handler runs and
// whether the end of dispatch follows (seen by the queued request going out).
struct RadarCase {
  MSPCmds cmd;
  uint8_t dir;
  bool handled;
  // Read from the queue: the waiting MISC request is gone if the end of dispatch was reached and
  // still there if not.
  bool queue_runs;
};

// Each rule appears with a request: THEN_RETURN (STATUS, NAME) drops it at once, THEN_END
// (RAW_GPS) skips the handler but still runs the queue, and NONE (ANALOG) treats it like a reply.
// ONLY (BOXIDS) is the reverse case, where a reply skips the handler and goes to the end.
TEST(DispatcherTable, RadarRulesAndHandlerReturns) {
  const RadarCase table[] = {
      {C::STATUS, '<', false, false}, {C::STATUS, '>', true, true},
      {C::RAW_GPS, '<', false, true}, {C::RAW_GPS, '>', true, true},
      {C::BOXIDS, '<', false, false}, {C::BOXIDS, '>', false, true},
      {C::NAME, '<', false, false},   {C::ANALOG, '<', true, true},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << mspcmds::name(row.cmd) << " " << row.dir);
    CoreHarness h;
    // Gives BOXIDS, which has no handler of its own, one too, so a count of 0 comes from the radar
    // rule and not from an empty row.
    for (const auto& r : h.dispatcher().rows()) h.dispatcher().set_handler(r.cmd, count_handled);
    g_handled = 0;
    // Queued but not run: the request serves as a probe that only the end of dispatch sends.
    h.msp().queue_cmd(C::MISC);
    const std::array<uint8_t, 4> payload{};
    h.dispatcher().handle_serial(row.cmd, payload, 4, row.dir, false);
    EXPECT_EQ(g_handled, row.handled ? 1 : 0);
    EXPECT_EQ(h.state().msp.queue.empty(), row.queue_runs);
  }
  // A handler that returns leaves without the end of dispatch.
  CoreHarness h;
  h.dispatcher().set_handler(C::ANALOG, returning);
  h.msp().queue_cmd(C::MISC);
  h.dispatcher().handle_serial(C::ANALOG, {}, 0, '>', false);
  // The same ANALOG reply empties the queue in the table above; with a handler that returns, MISC
  // stays.
  EXPECT_EQ(h.state().msp.queue.size(), 1u);
  // A row without a handler goes to the end of dispatch and is not unknown.
  LogTail log;
  h.dispatcher().handle_serial(C::ATTITUDE, {}, 0, '>', false);
  // MISC was still waiting from the step before, and the end of dispatch for this second message
  // sends it.
  EXPECT_TRUE(h.state().msp.queue.empty());
  EXPECT_TRUE(log.lines_with("** Unknown").empty());
}

}  // namespace
