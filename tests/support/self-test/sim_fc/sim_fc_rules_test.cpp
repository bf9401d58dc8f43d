// SPDX-License-Identifier: GPL-3.0-or-later
// The fault rules' choice of requests, and the telemetry frames built from the state.
#include <gtest/gtest.h>

#include "frame_encoder.hpp"
#include "frame_parser.hpp"
#include "le_bytes.hpp"
#include "mavlink_messages.hpp"
#include "sim_fc_fault.hpp"
#include "sim_fc_telemetry.hpp"

namespace {

using namespace testsupport::simfc;
using K = Fault::Kind;

// The kinds picked for a run of requests ('-' where none).
std::string picks(FaultRules& r, const std::vector<uint16_t>& cmds) {
  // One character per request, so a position in the result is a position in the run. 'o' stands
  // for any other kind, which in the cases below is hold.
  std::string out;
  for (uint16_t c : cmds) {
    auto f = r.next(c);
    out += !f ? '-' : f->kind == K::error_reply ? 'e' : f->kind == K::no_reply ? 'n' : 'o';
  }
  return out;
}

TEST(SimFcFaultRules, PickRequestsByCommandPositionAndPeriod) {
  // Command 1 comes at positions 1, 3, 4, 6 and 7, command 2 at 2 and 5. The expected strings
  // follow from that: the second request of command 2 is the fifth of the run, giving "----n--".
  const std::vector<uint16_t> run = {1, 2, 1, 1, 2, 1, 1};
  struct Case {
    const char* what;
    std::function<void(FaultRules&)> add;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {"every request of a command", [](FaultRules& r) { r.always(1, Fault::error_reply()); },
       "e-ee-ee"},
      {"a command twice", [](FaultRules& r) { r.always(1, Fault::error_reply(), 2); }, "e-e----"},
      {"the third request", [](FaultRules& r) { r.nth(std::nullopt, 3, Fault::no_reply()); },
       "--n----"},
      {"the second request of a command", [](FaultRules& r) { r.nth(2, 2, Fault::no_reply()); },
       "----n--"},
      {"every third request", [](FaultRules& r) { r.every(std::nullopt, 3, Fault::no_reply()); },
       "--n--n-"},
      {"the first rule wins, the n-th is still used up",
       [](FaultRules& r) {
         // Request 1 matches the first two rules. The first one answers, but the second is spent
         // all the same; otherwise it would fire on request 2. The third rule has counted request
         // 1 too, so its hold falls on request 2.
         r.always(1, Fault::error_reply(), 1);
         r.nth(std::nullopt, 1, Fault::no_reply());
         r.nth(std::nullopt, 2, Fault::hold());
       },
       "eo-----"},
  };
  for (const auto& c : cases) {
    // Rules keep counts of the requests they have seen, so every case starts with a new set.
    FaultRules r;
    c.add(r);
    EXPECT_EQ(picks(r, run), c.expect) << c.what;
  }
  FaultRules r;
  r.nth(std::nullopt, 1, Fault::no_reply());
  r.next(5);
  // A spent n-th rule is removed, which leaves the set empty.
  EXPECT_TRUE(r.empty());
}

// Sends a built frame back through the parser and expects exactly one. EXPECT_EQ does not leave
// the function, so an empty result needs the blank Frame to return.
frame_parser::Frame parse_one(const Bytes& b) {
  frame_parser::Parser p;
  auto f = p.feed(b);
  EXPECT_EQ(f.size(), 1u);
  return f.empty() ? frame_parser::Frame{} : f[0];
}

TEST(SimFcTelemetry, LtmFramesFromTheState) {
  Profile p = Profile::inav7();
  State& s = p.state;
  s.armed = true;
  s.failsafe = true;
  s.ltm_mode = 13;
  s.sats = 11;
  s.fix = 2;
  s.vbat_cv = 1255;
  s.mah_drawn = 321;
  s.rssi = 1023;
  s.pitch_dd = -105;
  s.heading_deg = 355;
  s.sensors |= sensor::HW_FAILURE;
  for (char letter : std::string("AGSONX")) {
    auto payload = ltm_payload(p, letter, 9);
    ASSERT_TRUE(payload) << letter;
    auto f = parse_one(frame_encoder::ltm(static_cast<uint8_t>(letter), *payload));
    EXPECT_EQ(f.cmd, static_cast<uint32_t>(letter));
  }
  EXPECT_FALSE(ltm_payload(p, 'Z'));
  Bytes g = *ltm_payload(p, 'G');
  // LTM counts its fix types from "no GPS" (0) and "no fix" (1): the firmware's 3-D fix is 3.
  EXPECT_EQ(g[13], 11 << 2 | 3);
  p.state.sensors &= static_cast<uint16_t>(~sensor::GPS);
  // Without the GPS sensor the fix type is 0, although fix in the state is still 2.
  EXPECT_EQ((*ltm_payload(p, 'G'))[13], 11 << 2 | 0);
  p.state.sensors |= sensor::GPS;
  p.state.fix = 0;
  EXPECT_EQ((*ltm_payload(p, 'G'))[13], 11 << 2 | 1);
  Bytes st = *ltm_payload(p, 'S');
  // 1255 hundredths of a volt are 12550 millivolts.
  EXPECT_EQ(le::u16(st, 0), 12550);
  EXPECT_EQ(le::u16(st, 2), 321);
  // Full scale goes to full scale: 1023 becomes 255 in one byte.
  EXPECT_EQ(st[4], 255);
  // Bit 0 is armed, bit 1 failsafe, and the mode starts at bit 2: 1 + 2 + 52 = 55.
  EXPECT_EQ(st[6], 1 | 2 | 13 << 2);
  Bytes a = *ltm_payload(p, 'A');
  // -105 tenths are -10.5 degrees; the fraction is dropped toward zero.
  EXPECT_EQ(le::i16(a, 0), -10);
  EXPECT_EQ(le::i16(a, 4), 355);
  Bytes x = *ltm_payload(p, 'X', 9);
  // Set because the state has HW_FAILURE; the byte after it is the counter passed as third
  // argument.
  EXPECT_EQ(x[2], 1);
  EXPECT_EQ(x[3], 9);
}

TEST(SimFcTelemetry, MavlinkMessagesFromTheState) {
  namespace mav = mavlink_messages;
  Profile p = Profile::inav7();
  p.state.armed = true;
  p.state.mav_custom_mode = 6;
  p.state.fix = 2;
  p.state.course_dd = 1800;
  p.state.heading_deg = 270;
  // Every message sent by default needs both a payload and a known CRC extra byte, since the frame
  // is built with it and has to parse again.
  for (uint32_t id : default_mavlink_messages()) {
    auto payload = mavlink_payload(p, id, 1000);
    ASSERT_TRUE(payload) << id;
    auto f = parse_one(frame_encoder::mavlink_v2({0, 1, 1}, id, *payload, *mav::crc_extra(id)));
    EXPECT_EQ(f.cmd, id);
    EXPECT_TRUE(f.crc_extra_known);
  }
  EXPECT_FALSE(mavlink_payload(p, 3));
  Bytes hb = *mavlink_payload(p, mav::HEARTBEAT);
  EXPECT_EQ(le::u32(hb, 0), 6u);
  EXPECT_EQ(hb[4], 2);  // quadrotor
  EXPECT_EQ(hb[6] & 0x80, 0x80);
  p.platform_type = 1;
  p.state.armed = false;
  hb = *mavlink_payload(p, mav::HEARTBEAT);
  EXPECT_EQ(hb[4], 1);  // fixed wing
  EXPECT_EQ(hb[6] & 0x80, 0);
  Bytes gps = *mavlink_payload(p, mav::GPS_RAW_INT);
  EXPECT_EQ(le::u16(gps, 26), 18000);  // cog, 0.01 degree
  EXPECT_EQ(gps[28], 3);               // 3D fix
  Bytes att = *mavlink_payload(p, mav::ATTITUDE);
  // 270 degrees is turned into the range of -180 to 180 before the change to radians. The LTM
  // frame above keeps its heading of 355 as it is.
  EXPECT_NEAR(le::f32(att, 12), -1.5708f, 1e-4);  // yaw -90 degrees
}

TEST(SimFcTelemetry, OneAdsbVehiclePerTarget) {
  namespace mav = mavlink_messages;
  State s;
  // The second target has no call sign, which must clear one validity flag: 0x0f instead of 0x1f.
  s.traffic = {{0x4ca7b1, "EIN12", 532500000, -65000000, 1200000, 9000, 20000},
               {0x400001, "", 1, 2, 0, 0, 0}};
  const auto p = adsb_payloads(s);
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p[0].size(), 38u);
  EXPECT_EQ(le::u32(p[0], 0), 0x4ca7b1u);
  EXPECT_EQ(le::u32(p[0], 4), 532500000u);
  EXPECT_EQ(le::u16(p[0], 16), 9000);   // heading
  EXPECT_EQ(le::u16(p[0], 18), 20000);  // speed
  EXPECT_EQ(le::u16(p[0], 22), 0x1f);   // coordinates to call sign
  EXPECT_EQ(std::string(p[0].begin() + 27, p[0].begin() + 32), "EIN12");
  // The call sign starts at byte 27 and has five characters, so the zero that ends it is at 27 + 5
  // = 32.
  EXPECT_EQ(p[0][32], 0);
  EXPECT_EQ(le::u16(p[1], 22), 0x0f);  // no call sign
  auto f = parse_one(frame_encoder::mavlink_v2({0, 1, 1}, mav::ADSB_VEHICLE, p[0],
                                               *mav::crc_extra(mav::ADSB_VEHICLE)));
  EXPECT_EQ(f.cmd, mav::ADSB_VEHICLE);
}

}  // namespace
