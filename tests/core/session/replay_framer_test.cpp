// SPDX-License-Identifier: GPL-3.0-or-later
// The replay's decisions without a thread: pacing, the frames of every record type, the
// init and end sequences, status frames and telemetry-only logs.
#include "core/session/replay_framer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/protocol/ltm_records.hpp"
#include "link/protocol/mavlink_records.hpp"
#include "link/protocol/msp_records.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

struct Frame {
  MSPCmds code;
  Bytes payload;
  std::string text() const { return std::string(payload.begin(), payload.end()); }
};

SessionLogRecord rec(const std::string& json) {
  std::string error;
  auto r = SessionLogRecord::parse(json, error);
  EXPECT_TRUE(r) << json << ": " << error;
  return r ? *r : *SessionLogRecord::parse("{}", error);
}

// A framer whose frames are kept; the first record of the log is an "environment" one.
struct Harness {
  std::vector<Frame> frames;
  ReplayFramer framer{[this](MSPCmds c, std::span<const uint8_t> p) {
    frames.push_back({c, Bytes(p.begin(), p.end())});
  }};
  explicit Harness(double start = 1700000000.0) {
    feed("{\"type\":\"environment\",\"utime\":" + std::to_string(start) + "}");
  }
  // Paces and replays one line; the frames it made.
  std::vector<Frame> feed(const std::string& json, bool delay = true, int64_t* wait = nullptr) {
    frames.clear();
    auto r = rec(json);
    int64_t w = framer.pace(r, delay);
    if (wait) *wait = w;
    framer.replay(r);
    return frames;
  }
};

template <typename R>
R only(const std::vector<Frame>& frames, MSPCmds code) {
  EXPECT_EQ(frames.size(), 1u);
  if (frames.empty()) return R{};
  EXPECT_EQ(frames[0].code, code);
  EXPECT_EQ(frames[0].payload.size(), R::wire_size);
  return sede::read<R>(frames[0].payload);
}

TEST(ReplayFramer, PacingFollowsTheStamps) {
  struct Step {
    const char* json;
    bool delay;
    int64_t wait;
  } steps[] = {
      // The first record goes at once and fixes the time base.
      {R"({"type":"environment","utime":1700000000.0})", true, 0},
      {R"({"type":"analog","utime":1700000000.25})", true, 250000},
      {R"({"type":"analog","utime":1700000000.5})", false, 2000},
      // A long gap is skipped.
      {R"({"type":"analog","utime":1700000012.5})", true, 2000},
      {R"({"type":"init","utime":1700000012.75})", true, 250000},
      // The record after "init" never waits its gap.
      {R"({"type":"analog","utime":1700000014.0})", true, 2000},
      // A stamp that went back does not wait.
      {R"({"type":"analog","utime":1700000013.0})", true, 0},
      {R"({"type":"analog","utime":1700000013.000001})", true, 1},
  };
  std::vector<Frame> frames;
  ReplayFramer f([&](MSPCmds c, std::span<const uint8_t> p) {
    frames.push_back({c, Bytes(p.begin(), p.end())});
  });
  for (const auto& s : steps) {
    SCOPED_TRACE(s.json);
    auto r = rec(s.json);
    EXPECT_NEAR(f.pace(r, s.delay), s.wait, 1);
    f.replay(r);
  }
  EXPECT_DOUBLE_EQ(f.first_utime(), 1700000000.0);
}

TEST(ReplayFramer, EnvironmentAndUnknownRecordsMakeNoFrames) {
  Harness h;
  EXPECT_TRUE(h.frames.empty());
  EXPECT_TRUE(h.feed(R"({"type":"gpssvinfo","utime":1700000000.1,"no_sats":0})").empty());
  EXPECT_TRUE(h.feed(R"({"type":"wp_poll","utime":1700000000.2})").empty());
  EXPECT_TRUE(h.feed(R"({"type":"whatever","utime":1700000000.3})").empty());
  EXPECT_TRUE(h.feed(R"({"utime":1700000000.4})").empty());
}

TEST(ReplayFramer, MspRecords) {
  Harness h;
  auto an = only<MSP_ANALOG>(
      h.feed(R"({"type":"analog","utime":1700000000.1,"voltage":12.6,"power":1234,)"
             R"("rssi":1000,"amps":65534})"),
      MSPCmds::ANALOG);
  EXPECT_EQ(an.vbat, 126);
  EXPECT_EQ(an.powermetersum, 1234);
  EXPECT_EQ(an.rssi, 1000);
  EXPECT_EQ(an.amps, -2);

  // Raw bytes once, little-endian: angx -125, angy 33 (32.5 rounds away from zero),
  // heading 270 as -90.
  auto att = h.feed(R"({"type":"attitude","utime":1700000000.2,"angx":-12.5,"angy":3.25,)"
                    R"("heading":270})");
  ASSERT_EQ(att.size(), 1u);
  EXPECT_EQ(att[0].code, MSPCmds::ATTITUDE);
  EXPECT_EQ(att[0].payload, (Bytes{0x83, 0xFF, 0x21, 0x00, 0xA6, 0xFF}));

  auto alt = only<MSP_ALTITUDE>(
      h.feed(R"({"type":"altitude","utime":1700000000.3,"estalt":123.45,"vario":0.5})"),
      MSPCmds::ALTITUDE);
  EXPECT_EQ(alt.estalt, 12345);
  EXPECT_EQ(alt.vario, 50);

  auto st = only<MSP_NAV_STATUS>(
      h.feed(R"({"type":"status","utime":1700000000.4,"gps_mode":3,"nav_mode":5,"action":1,)"
             R"("wp_number":7,"nav_error":2,"target_bearing":65526})"),
      MSPCmds::NAV_STATUS);
  EXPECT_EQ(st.gps_mode, 3);
  EXPECT_EQ(st.nav_state, 5);
  EXPECT_EQ(st.wp_number, 7);
  EXPECT_EQ(st.nav_error, 2);
  EXPECT_EQ(st.target_bearing, -10);

  auto gps = only<MSP_RAW_GPS>(
      h.feed(R"({"type":"raw_gps","utime":1700000000.5,"lat":54.1234567,"lon":-4.7654321,)"
             R"("cse":271.5,"spd":12.34,"alt":-12,"fix":2,"numsat":14,"hdop":123})"),
      MSPCmds::RAW_GPS);
  EXPECT_EQ(gps.fix, 2);
  EXPECT_EQ(gps.numsat, 14);
  EXPECT_EQ(gps.lat, 541234567);
  EXPECT_EQ(gps.lon, -47654321);
  EXPECT_EQ(gps.alt, -12);
  EXPECT_EQ(gps.speed, 1234);
  EXPECT_EQ(gps.course, 2715);
  EXPECT_EQ(gps.hdop, 123);
  EXPECT_EQ(
      only<MSP_RAW_GPS>(h.feed(R"({"type":"raw_gps","utime":1700000000.6})"), MSPCmds::RAW_GPS)
          .hdop,
      0);

  auto cg = only<MSP_COMP_GPS>(
      h.feed(R"({"type":"comp_gps","utime":1700000000.7,"bearing":181,"range":4321,)"
             R"("update":1})"),
      MSPCmds::COMP_GPS);
  EXPECT_EQ(cg.range, 4321);
  EXPECT_EQ(cg.direction, -179);
  EXPECT_EQ(cg.update, 1);

  auto ra = only<MSP_RADIO>(
      h.feed(R"({"type":"radio","utime":1700000000.8,"rxerrors":1,"fixed_errors":2,)"
             R"("localrssi":3,"remrssi":4,"txbuf":5,"noise":6,"remnoise":7})"),
      MSPCmds::RADIO);
  EXPECT_EQ(ra.rxerrors, 1);
  EXPECT_EQ(ra.fixed_errors, 2);
  EXPECT_EQ(ra.remnoise, 7);
}

TEST(ReplayFramer, VarioScaleFollowsTheLogsAge) {
  Harness old_log(1600000000.0);
  EXPECT_EQ(
      only<MSP_ALTITUDE>(old_log.feed(R"({"type":"altitude","utime":1600000000.1,"vario":0.5})"),
                         MSPCmds::ALTITUDE)
          .vario,
      5);
  Harness new_log(1610807618.0);
  EXPECT_EQ(
      only<MSP_ALTITUDE>(new_log.feed(R"({"type":"altitude","utime":1610807618.1,"vario":0.5})"),
                         MSPCmds::ALTITUDE)
          .vario,
      50);
}

TEST(ReplayFramer, LtmAndMavlinkRecords) {
  Harness h;
  auto s = only<LTM_SFRAME>(
      h.feed(R"({"type":"ltm_raw_sframe","utime":1700000000.1,"vbat":12600,"vcurr":345,)"
             R"("rssi":99,"airspeed":12,"flags":43,"status":"armed"})"),
      MSPCmds::TS_FRAME);
  EXPECT_EQ(s.vbat, 12600);
  EXPECT_EQ(s.vcurr, 345);
  EXPECT_EQ(s.flags, 43);
  EXPECT_TRUE(h.framer.telemetry_only());

  auto o =
      only<LTM_OFRAME>(h.feed(R"({"type":"ltm_raw_oframe","utime":1700000000.2,"lat":541234567,)"
                              R"("lon":-47654321,"fix":3})"),
                       MSPCmds::TO_FRAME);
  EXPECT_EQ(o.lat, 541234567);
  EXPECT_EQ(o.lon, -47654321);
  EXPECT_EQ(o.alt, 0);
  EXPECT_EQ(o.osd, 1);
  EXPECT_EQ(o.fix, 3);

  auto x = only<LTM_XFRAME>(h.feed(R"({"type":"ltm_xframe","utime":1700000000.3,"hdop":150})"),
                            MSPCmds::TX_FRAME);
  EXPECT_EQ(x.hdop, 150);
  EXPECT_EQ(x.hw_status, 0);
  EXPECT_EQ(x.disarm_reason, 0);

  auto hb = only<MavMAVLINK_HEARTBEAT>(
      h.feed(R"({"type":"mavlink_heartbeat","utime":1700000000.4,"custom_mode":70000,)"
             R"("mavtype":1,"autopilot":3,"base_mode":209,"system_status":4,)"
             R"("mavlink_version":3})"),
      MSPCmds::MAVLINK_MSG_ID_HEARTBEAT);
  EXPECT_EQ(hb.custom_mode, 70000u);
  EXPECT_EQ(hb.type, 1);
  EXPECT_EQ(hb.base_mode, 209);
  EXPECT_EQ(hb.mavlink_version, 3);

  auto ss = only<MavMAVLINK_SYS_STATUS>(
      h.feed(R"({"type":"mavlink_sys_status","utime":1700000000.5,)"
             R"("onboard_control_sensors_present":4294967295,"load":500,)"
             R"("voltage_battery":12600,"current_battery":-1,"errors_count4":6,)"
             R"("battery_remaining":-1})"),
      MSPCmds::MAVLINK_MSG_ID_SYS_STATUS);
  EXPECT_EQ(ss.onboard_control_sensors_present, 0xFFFFFFFFu);
  EXPECT_EQ(ss.voltage_battery, 12600);
  EXPECT_EQ(ss.current_battery, -1);
  EXPECT_EQ(ss.errors_count4, 6);
  EXPECT_EQ(ss.battery_remaining, -1);

  auto gr = only<MavMAVLINK_GPS_RAW_INT>(
      h.feed(R"({"type":"mavlink_gps_raw_int","utime":1700000000.6,"time_usec":1234567890123,)"
             R"("lat":541234567,"lon":-47654321,"alt":-1000,"eph":120,"epv":65535,"vel":1234,)"
             R"("cog":35999,"fix_type":3,"satellites_visible":12})"),
      MSPCmds::MAVLINK_MSG_GPS_RAW_INT);
  EXPECT_EQ(gr.time_usec, 1234567890123ull);
  EXPECT_EQ(gr.alt, -1000);
  EXPECT_EQ(gr.epv, 65535);
  EXPECT_EQ(gr.cog, 35999);
  EXPECT_EQ(gr.satellites_visible, 12);

  auto at = only<MavMAVLINK_ATTITUDE>(
      h.feed(R"({"type":"mavlink_attitude","utime":1700000000.7,"time_boot_ms":4000000000,)"
             R"("roll":0.5,"pitch":-0.25,"yaw":3.0,"rollspeed":0.125,"yawspeed":-1})"),
      MSPCmds::MAVLINK_MSG_ATTITUDE);
  EXPECT_EQ(at.time_boot_ms, 4000000000u);
  EXPECT_FLOAT_EQ(at.roll, 0.5f);
  EXPECT_FLOAT_EQ(at.pitch, -0.25f);
  EXPECT_FLOAT_EQ(at.pitchspeed, 0.0f);
  EXPECT_FLOAT_EQ(at.yawspeed, -1.0f);

  auto rc = only<MavMAVLINK_RC_CHANNELS>(
      h.feed(R"({"type":"mavlink_rc_channels","utime":1700000000.8,"time_boot_ms":10,)"
             R"("chan1_raw":1000,"chan8_raw":2000,"port":1,"rssi":254})"),
      MSPCmds::MAVLINK_MSG_RC_CHANNELS_RAW);
  EXPECT_EQ(rc.chan1_raw, 1000);
  EXPECT_EQ(rc.chan2_raw, 0);
  EXPECT_EQ(rc.chan8_raw, 2000);
  EXPECT_EQ(rc.rssi, 254);

  auto go = only<MavMAVLINK_GPS_GLOBAL_ORIGIN>(
      h.feed(R"({"type":"mavlink_gps_global_origin","utime":1700000000.9,)"
             R"("latitude":541234567,"longitude":-47654321,"altitude":55000})"),
      MSPCmds::MAVLINK_MSG_GPS_GLOBAL_ORIGIN);
  EXPECT_EQ(go.longitude, -47654321);
  EXPECT_EQ(go.altitude, 55000);

  auto vh = only<MavMAVLINK_VFR_HUD>(
      h.feed(R"({"type":"mavlink_vfr_hud","utime":1700000000.95,"airspeed":10.5,)"
             R"("groundspeed":11.25,"alt":100,"climb":null,"heading":-5,"throttle":55})"),
      MSPCmds::MAVLINK_MSG_VFR_HUD);
  EXPECT_FLOAT_EQ(vh.airspeed, 10.5f);
  EXPECT_FLOAT_EQ(vh.alt, 100.0f);
  EXPECT_FLOAT_EQ(vh.climb, 0.0f);  // a null the writer made of a NaN
  EXPECT_EQ(vh.heading, -5);
  EXPECT_EQ(vh.throttle, 55);
}

TEST(ReplayFramer, ArmedRecordsBecomeStatusFramesUntilTelemetryTakesOver) {
  Harness h;
  h.feed(R"({"type":"init","utime":1700000000.1,"profile":2})");
  auto st = only<MSP_STATUS>(h.feed(R"({"type":"armed","utime":1700000000.2,"armed":true})"),
                             MSPCmds::STATUS);
  EXPECT_EQ(st.flags, 5u);
  EXPECT_EQ(st.sensors, 15);
  EXPECT_EQ(st.current_set, 2);
  EXPECT_EQ(st.cycle_time, 0);

  st = only<MSP_STATUS>(h.feed(R"({"type":"armed","utime":1700000000.3,"armed":false})"),
                        MSPCmds::STATUS);
  EXPECT_EQ(st.flags, 4u);
  st = only<MSP_STATUS>(h.feed(R"({"type":"armed","utime":1700000000.4,"armed":true,)"
                               R"("flags":16777220,"sensors":32815})"),
                        MSPCmds::STATUS);
  EXPECT_EQ(st.flags, 16777221u);
  EXPECT_EQ(st.sensors, 32815);

  // LTM telemetry in the log: its status comes from the S frames, not from "armed".
  h.feed(R"({"type":"ltm_raw_sframe","utime":1700000000.5,"flags":1})");
  EXPECT_TRUE(h.feed(R"({"type":"armed","utime":1700000000.6,"armed":true})").empty());
  // "telem": false switches status frames back on for the records that follow.
  EXPECT_TRUE(
      h.feed(R"({"type":"armed","utime":1700000000.7,"armed":true,"telem":false})").empty());
  EXPECT_FALSE(h.framer.telemetry_only());
  EXPECT_EQ(h.feed(R"({"type":"armed","utime":1700000000.8,"armed":true})").size(), 1u);

  Harness mav;
  mav.feed(R"({"type":"mavlink_heartbeat","utime":1700000000.1})");
  EXPECT_TRUE(mav.feed(R"({"type":"armed","utime":1700000000.2,"armed":true})").empty());
}

std::vector<MSPCmds> codes(const std::vector<Frame>& frames) {
  std::vector<MSPCmds> out;
  for (const auto& f : frames) out.push_back(f.code);
  return out;
}

TEST(ReplayFramer, FullInitSequence) {
  Harness h;
  auto frames =
      h.feed(R"({"type":"init","utime":1700000000.1,"mission":"/x.mission","mwvers":231,)"
             R"("mrtype":8,"capability":2147483652,"fctype":3,"profile":1,"fcboard":"MATEKF405",)"
             R"("fcname":"MATEKF405SE","vname":"Plane","boxnames":"ARM;ANGLE;","fc_var":"INAV",)"
             R"("fc_verx":"020501","fc_vers":132353,"fc_vers_str":"2.5.1","git_info":"abcdef123",)"
             R"("source":"/dev/ttyACM0"})");
  ASSERT_EQ(codes(frames),
            (std::vector<MSPCmds>{MSPCmds::IDENT, MSPCmds::BOARD_INFO, MSPCmds::NAME,
                                  MSPCmds::FC_VARIANT, MSPCmds::FC_VERSION, MSPCmds::BUILD_INFO,
                                  MSPCmds::BOXNAMES, MSPCmds::MISC}));
  auto id = sede::read<MSP_IDENT>(frames[0].payload);
  EXPECT_EQ(frames[0].payload.size(), 7u);
  EXPECT_EQ(id.version, 231);
  EXPECT_EQ(id.multitype, 8);
  EXPECT_EQ(id.msp_version, 42);
  EXPECT_EQ(id.capability, 2147483652u);

  const std::string name = "MATEKF405SE";
  Bytes board = {'M', 'A', 'T', 'E', 0, 0, 0, 0, static_cast<uint8_t>(name.size())};
  board.insert(board.end(), name.begin(), name.end());
  EXPECT_EQ(frames[1].payload, board);
  EXPECT_EQ(frames[2].text(), "Plane");
  EXPECT_EQ(frames[3].text(), "INAV");
  EXPECT_EQ(frames[4].payload, (Bytes{2, 5, 1}));
  ASSERT_EQ(frames[5].payload.size(), 32u);
  EXPECT_EQ(std::string(frames[5].payload.begin() + 19, frames[5].payload.begin() + 26), "abcdef1");
  EXPECT_EQ(frames[5].payload[26], 0);
  EXPECT_EQ(frames[6].text(), "ARM;ANGLE;");
  ASSERT_EQ(frames[7].payload.size(), 22u);
  EXPECT_EQ(frames[7].payload[2] | frames[7].payload[3] << 8, 1064);
  EXPECT_EQ(frames[7].payload[4] | frames[7].payload[5] << 8, 1864);
  EXPECT_EQ(frames[7].payload[6] | frames[7].payload[7] << 8, 900);
  EXPECT_EQ(Bytes(frames[7].payload.begin() + 18, frames[7].payload.end()),
            (Bytes{110, 33, 43, 0}));

  // Only the first "init" replays.
  EXPECT_TRUE(h.feed(R"({"type":"init","utime":1700000000.2,"mwvers":1})").empty());
}

TEST(ReplayFramer, InitSequenceStandsInForWhatTheLogLacks) {
  struct Case {
    double start;
    const char* json;
    std::vector<MSPCmds> codes;
    std::string boxes;
    uint8_t battery_scale;
  } cases[] = {
      {1700000000.0,
       R"({"type":"init","utime":1700000000.1})",
       {MSPCmds::IDENT, MSPCmds::BOARD_INFO, MSPCmds::BOXNAMES, MSPCmds::MISC},
       "ARM;ANGLE;HORIZON;BARO;MAG;GPS HOME;GPS HOLD;BEEPER;MISSION;LAND;",
       131},
      {1700000000.0,
       R"({"type":"init","utime":1700000000.1,"fctype":3})",
       {MSPCmds::IDENT, MSPCmds::BOARD_INFO, MSPCmds::FC_VARIANT, MSPCmds::FC_VERSION,
        MSPCmds::BOXNAMES, MSPCmds::MISC},
       "ARM;ANGLE;HORIZON;BARO;MAG;HEADFREE;HEADADJ;GPS HOME;GPS HOLD;BEEPER;OSD SW;AUTOTUNE;",
       110},
      {1440000000.0,
       R"({"type":"init","utime":1440000000.1,"fctype":3,"fc_var":"INAV","fc_vers":65792})",
       {MSPCmds::IDENT, MSPCmds::BOARD_INFO, MSPCmds::FC_VARIANT, MSPCmds::FC_VERSION,
        MSPCmds::BOXNAMES, MSPCmds::MISC},
       "ARM;ANGLE;HORIZON;MAG;HEADFREE;HEADADJ;NAV ALTHOLD;NAV POSHOLD;NAV RTH;NAV WP;BEEPER;"
       "OSD SW;BLACKBOX;FAILSAFE;",
       110},
      {1700000000.0,
       R"({"type":"init","utime":1700000000.1,"fctype":3,"fc_var":"INAV","vname":""})",
       {MSPCmds::IDENT, MSPCmds::BOARD_INFO, MSPCmds::FC_VARIANT, MSPCmds::FC_VERSION,
        MSPCmds::BOXNAMES, MSPCmds::MISC},
       "ARM;ANGLE;HORIZON;AIR MODE;MAG;HEADFREE;HEADADJ;NAV ALTHOLD;NAV POSHOLD;NAV RTH;NAV WP;"
       "BEEPER;OSD SW;BLACKBOX;FAILSAFE;",
       110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Harness h(c.start);
    auto frames = h.feed(c.json);
    ASSERT_EQ(codes(frames), c.codes);
    EXPECT_EQ(sede::read<MSP_IDENT>(frames[0].payload).version, 255);
    EXPECT_EQ(frames[1].payload, (Bytes{'U', 'N', 'K', 'N', 0, 0}));
    EXPECT_EQ(frames[frames.size() - 2].text(), c.boxes);
    EXPECT_EQ(frames.back().payload[18], c.battery_scale);
    if (frames.size() == 6) {
      EXPECT_EQ(frames[2].payload.size(), 4u);
      if (frames[2].text() == std::string(" CF ")) {
        EXPECT_EQ(frames[3].payload, (Bytes{1, 5, 1}));
      }
    }
  }
}

TEST(ReplayFramer, ElapsedSecondsAndTheEndSequence) {
  Harness h;
  h.feed(R"({"type":"init","utime":1700000000.1,"profile":1})");
  h.feed(R"({"type":"armed","utime":1700000000.2,"armed":true,"sensors":7})");
  EXPECT_TRUE(h.feed(R"({"type":"wp_poll","utime":1700000000.9})").empty());
  auto f = h.feed(R"({"type":"wp_poll","utime":1700000001.2})");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].code, MSPCmds::Tq_FRAME);
  EXPECT_EQ(f[0].payload, (Bytes{1, 0}));
  // The 'q' frame follows the record's own frames.
  f = h.feed(R"({"type":"altitude","utime":1700000302.5})");
  ASSERT_EQ(codes(f), (std::vector<MSPCmds>{MSPCmds::ALTITUDE, MSPCmds::Tq_FRAME}));
  EXPECT_EQ(f[1].payload, (Bytes{0x2E, 0x01}));  // 302 s

  h.frames.clear();
  h.framer.end_sequence();
  ASSERT_EQ(codes(h.frames),
            (std::vector<MSPCmds>{MSPCmds::Tq_FRAME, MSPCmds::STATUS, MSPCmds::Tx_FRAME}));
  EXPECT_EQ(h.frames[0].payload, (Bytes{0x2E, 0x01}));
  auto st = sede::read<MSP_STATUS>(h.frames[1].payload);
  EXPECT_EQ(st.flags, 0u);
  EXPECT_EQ(st.sensors, 7);
  EXPECT_EQ(st.current_set, 1);
  EXPECT_EQ(h.frames[2].payload, (Bytes{0}));

  // Nothing replayed: all zero.
  std::vector<Frame> none;
  ReplayFramer empty([&](MSPCmds c, std::span<const uint8_t> p) {
    none.push_back({c, Bytes(p.begin(), p.end())});
  });
  empty.end_sequence();
  ASSERT_EQ(none.size(), 3u);
  EXPECT_EQ(none[0].payload, (Bytes{0, 0}));
  EXPECT_EQ(none[1].payload, Bytes(11, 0));
}

TEST(ReplayFramer, OutlandishValuesStayInTheirFields) {
  Harness h;
  for (const std::string& json : std::vector<std::string>{
           R"({"type":"analog","utime":1700000000.1,"voltage":1e300,"amps":-1e300})",
           R"({"type":"raw_gps","utime":1700000000.2,"lat":1e400,"lon":-1e308,"fix":"x"})",
           R"({"type":"attitude","utime":1e308,"angx":[1],"heading":{"a":1}})",
           R"({"type":"mavlink_vfr_hud","utime":-1e308,"airspeed":1e300,"heading":1e19})",
           R"({"type":"init","utime":5,"fcboard":"","fcname":")" + std::string(300, 'n') + R"("})",
       }) {
    SCOPED_TRACE(json);
    h.feed(json);
  }
  EXPECT_FALSE(h.frames.empty());
}

}  // namespace
