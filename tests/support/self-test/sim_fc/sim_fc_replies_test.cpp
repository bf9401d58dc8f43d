// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated controller answers, without a line: the identification replies of
// each profile, the status and telemetry replies built from the state, and the tables
// that requests write (waypoints, settings, safe homes, clock).
#include "sim_fc_replies.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "le_bytes.hpp"
#include "sim_fc_profile.hpp"

namespace {

using namespace testsupport::simfc;
using K = Answer::Kind;

// Runs one request straight through answer(), as MSP v1 with no payload unless told otherwise. The
// profile goes in by reference, so what a request writes (a waypoint, a setting, the clock) stays
// in p.state and is seen by the next ask() on the same profile. The order of the calls within a
// test therefore matters.
Answer ask(Profile& p, uint16_t cmd, const Bytes& payload = {}, MspVersion v = MspVersion::v1) {
  return answer(p, v, cmd, payload);
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Builds the payload of a setting request: the name, the zero byte that ends it, then the value.
// Without a value it is a read, with value bytes a write. text() leaves out the zero, which the
// settings test uses as a malformed request.
Bytes named(const std::string& name, Bytes value = {}) {
  Bytes b = text(name);
  b.push_back(0);
  b.insert(b.end(), value.begin(), value.end());
  return b;
}

// One row of the table below. The frame version is part of the case because the same request can
// end differently in another one: multiwii refuses API_VERSION in v1 (error) but stays silent in
// v2 (none).
struct IdentCase {
  const char* profile;
  uint16_t cmd;
  MspVersion version;
  K kind;
  Bytes payload;  // the whole reply; empty with kind reply: only the kind is checked
};

TEST(SimFcProfiles, AnswerTheIdentificationRequests) {
  const std::vector<IdentCase> cases = {
      {"inav7", msp::IDENT, MspVersion::v1, K::error, {}},
      {"inav7", msp::API_VERSION, MspVersion::v1, K::reply, {0, 2, 5}},
      {"inav7", msp::FC_VARIANT, MspVersion::v2, K::reply, text("INAV")},
      {"inav7", msp::FC_VERSION, MspVersion::v2, K::reply, {7, 1, 0}},
      {"inav7", msp::NAME, MspVersion::v2, K::reply, text("SIMFC")},
      {"inav7", msp::FEATURE, MspVersion::v2, K::reply, {0x80, 0x0C, 0, 0}},
      // The older blackbox question is no longer answered; the newer one tells the flash.
      {"inav7", msp::BLACKBOX_CONFIG, MspVersion::v2, K::reply, {0, 0, 0, 0}},
      {"inav7", msp::BLACKBOX_CONFIGv2, MspVersion::v2, K::reply, {1, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
      {"inav7", msp::WP_GETINFO, MspVersion::v2, K::reply, {0, 120, 0, 0}},
      {"inav7", msp::NAV_CONFIG, MspVersion::v2, K::error, {}},
      {"inav18", msp::IDENT, MspVersion::v1, K::reply, {231, 3, 0, 0x3C, 0, 0, 0x80}},
      {"inav18", msp::API_VERSION, MspVersion::v1, K::reply, {0, 2, 1}},
      {"inav18", msp::FC_VERSION, MspVersion::v2, K::reply, {1, 8, 0}},
      {"inav18", msp::BOARD_INFO, MspVersion::v2, K::reply, {'A', 'F', 'N', 'A', 0, 0}},
      {"inav18", msp::INAV_MIXER, MspVersion::v2, K::error, {}},
      {"inav18", msp::BLACKBOX_CONFIG, MspVersion::v2, K::reply, {1, 1, 1, 1}},
      {"inav18", msp::BLACKBOX_CONFIGv2, MspVersion::v2, K::error, {}},
      {"inav18", msp::WP_GETINFO, MspVersion::v2, K::reply, {0, 30, 0, 0}},
      {"btfl", msp::IDENT, MspVersion::v1, K::error, {}},
      {"btfl", msp::API_VERSION, MspVersion::v1, K::reply, {0, 1, 44}},
      {"btfl", msp::FC_VARIANT, MspVersion::v1, K::reply, text("BTFL")},
      {"btfl", msp::WP, MspVersion::v1, K::error, {}},
      {"btfl", msp::COMMON_SETTING, MspVersion::v2, K::error, {}},
      {"multiwii", msp::IDENT, MspVersion::v1, K::reply, {240, 3, 0, 0x10, 0, 0, 0}},
      {"multiwii", msp::API_VERSION, MspVersion::v1, K::error, {}},
      {"multiwii", msp::FC_VARIANT, MspVersion::v1, K::error, {}},
      {"multiwii", msp::STATUS_EX, MspVersion::v1, K::error, {}},
      // No MSP v2 at all: such a frame is not even refused.
      {"multiwii", msp::API_VERSION, MspVersion::v2, K::none, {}},
      {"multiwii", msp::STATUS, MspVersion::v2_in_v1, K::none, {}},
  };
  for (const auto& c : cases) {
    // A fresh copy for every row, so that no row sees state left by another. by_name() has to know
    // the name, as its result is dereferenced at once.
    Profile p = *Profile::by_name(c.profile);
    Answer a = ask(p, c.cmd, {}, c.version);
    EXPECT_EQ(a.kind, c.kind) << c.profile << " " << c.cmd;
    if (!c.payload.empty()) {
      EXPECT_EQ(a.payload, c.payload) << c.profile << " " << c.cmd;
    }
  }
}

TEST(SimFcProfiles, RepliesWhoseLayoutTheProgramReadsByOffset) {
  Profile inav = Profile::inav7();
  Bytes board = ask(inav, msp::BOARD_INFO).payload;
  // Byte 8 is the length of the name and the name runs from byte 9 to the end: "MATEKF722SE" has
  // 11 characters. The assertion ends the test on a shorter reply, where begin() + 9 would lie
  // past the end.
  ASSERT_GE(board.size(), 9u);
  EXPECT_EQ(std::string(board.begin() + 9, board.end()), "MATEKF722SE");
  EXPECT_EQ(board[8], 11);
  Bytes build = ask(inav, msp::BUILD_INFO).payload;
  // The revision follows 19 other bytes and has seven characters: 19 + 7 = 26.
  EXPECT_EQ(build.size(), 26u);
  EXPECT_EQ(std::string(build.begin() + 19, build.end()), "a1b2c3d");
  Bytes mixer = ask(inav, msp::INAV_MIXER).payload;
  EXPECT_EQ(mixer[3], 0);  // multirotor
  EXPECT_EQ(le::u16(mixer, 5), 0xFFFF);
  Bytes flash = ask(inav, msp::DATAFLASH_SUMMARY).payload;
  EXPECT_EQ(le::u32(flash, 5), 16u * 1024 * 1024);
  EXPECT_EQ(le::u32(flash, 9), 1024u * 1024);
  EXPECT_EQ(ask(inav, msp::MISC).payload.size(), 22u);
  Bytes names = ask(inav, msp::BOXNAMES).payload;
  // 4 + 6 + 8 = 18 characters. The semicolon ends a name rather than separating two, so the list
  // has one after its last name as well.
  EXPECT_EQ(std::string(names.begin(), names.begin() + 18), "ARM;ANGLE;HORIZON;");
  EXPECT_EQ(names.back(), ';');

  Profile mw = Profile::multiwii();
  EXPECT_EQ(ask(mw, msp::NAV_CONFIG).payload.size(), 21u);
  EXPECT_EQ(ask(mw, msp::NAV_CONFIG).payload.back(), 60);  // max waypoints
  EXPECT_EQ(ask(mw, msp::RAW_GPS).payload.size(), 16u);

  // A test may give any request a canned answer.
  inav.replies[msp::API_VERSION] = Reply::ok(Bytes(33, 7));
  // An entry in replies wins over the built-in answer: the table above has inav7 answer this
  // request with INAV, and here it is refused.
  inav.replies[msp::FC_VARIANT] = Reply::refused();
  EXPECT_EQ(ask(inav, msp::API_VERSION).payload.size(), 33u);
  EXPECT_EQ(ask(inav, msp::FC_VARIANT).kind, K::error);
}

TEST(SimFcStatus, BoxesArmingAndLoadFollowTheState) {
  Profile p = Profile::inav7();
  // Being armed lights box 0 by itself: modes names just two other boxes, yet bit 0 is expected in
  // the replies.
  p.state.armed = true;
  p.state.modes = {"NAV RTH", "MISSION CHANGE"};  // positions 8 and 43
  p.state.arming_flags = 0x80000;
  p.state.load_percent = 37;
  p.state.config_profile = 2;
  p.state.battery_profile = 1;
  p.state.sensors = sensor::ACC | sensor::GPS | sensor::HW_FAILURE;
  // Box positions 0, 8 and 43 as one mask. The last shift needs the 64-bit operand, since shifting
  // a plain int by 43 is undefined.
  const uint64_t bits = 1 | 1 << 8 | uint64_t{1} << 43;

  Bytes st = ask(p, msp::STATUS).payload;
  ASSERT_EQ(st.size(), 11u);
  EXPECT_EQ(le::u16(st, 4), 0x8009);
  // This field has 32 bits, so position 43 is cut off and 0x101 is left. INAV_STATUS and
  // ACTIVEBOXES below carry the whole mask.
  EXPECT_EQ(le::u32(st, 6), static_cast<uint32_t>(bits));
  EXPECT_EQ(st[10], 2);
  Bytes ex = ask(p, msp::STATUS_EX).payload;
  ASSERT_EQ(ex.size(), 16u);
  EXPECT_EQ(le::u16(ex, 11), 37);
  EXPECT_EQ(le::u16(ex, 13), 0x0004);  // bit 2: armed; the throttle bit is beyond 16 bits
  Bytes inav = ask(p, msp::INAV_STATUS, {}, MspVersion::v2).payload;
  ASSERT_EQ(inav.size(), 22u);
  EXPECT_EQ(le::u16(inav, 6), 37);
  // Two profiles share the byte: battery profile 1 in the high half, config profile 2 in the low
  // half, 1 << 4 | 2 = 0x12.
  EXPECT_EQ(inav[8], 0x12);
  // Four bytes keep both flags: 0x80000 as set in the state, plus the 4 that the reply adds for
  // being armed.
  EXPECT_EQ(le::u32(inav, 9), 0x80004u);
  // The mask fills bytes 13 to 20; the 22nd byte is the mixer profile that the older layout lacks.
  EXPECT_EQ(le::u64(inav, 13), bits);
  Bytes active = ask(p, msp::ACTIVEBOXES).payload;
  ASSERT_EQ(active.size(), 8u);
  EXPECT_EQ(le::u64(active, 0), bits);

  // Fewer than 33 boxes fit in four bytes; before 6.0 INAV_STATUS has no mixer profile.
  Profile old = Profile::inav18();
  old.state.armed = true;
  EXPECT_EQ(ask(old, msp::ACTIVEBOXES).payload, (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(ask(old, msp::INAV_STATUS, {}, MspVersion::v2).payload.size(), 21u);
}

TEST(SimFcTelemetryReplies, CarryTheStateAtTheirOffsets) {
  Profile p = Profile::inav7();
  // An alias, not a copy: the values set through it are what ask(p, ...) reports.
  State& s = p.state;
  s.fix = 2;
  s.sats = 14;
  s.lat = 515000123;
  s.lon = -1000456;
  s.gps_alt_m = 120;
  s.speed_cms = 1234;
  s.course_dd = 900;
  s.hdop = 85;
  s.vbat_cv = 1655;
  s.amps_ca = 1234;
  s.mah_drawn = 70000;
  s.rssi = 800;
  s.altitude_cm = -250;
  s.vario_cms = -30;
  s.roll_dd = -123;
  s.pitch_dd = 45;
  s.heading_deg = 271;
  s.nav = {3, 5, 1, 4, 0, 270, 0};
  s.gps_stats.errors = 70000;

  Bytes gps = ask(p, msp::RAW_GPS).payload;
  ASSERT_EQ(gps.size(), 18u);
  EXPECT_EQ(gps[0], 2);
  EXPECT_EQ(gps[1], 14);
  EXPECT_EQ(le::i32(gps, 2), 515000123);
  EXPECT_EQ(le::i32(gps, 6), -1000456);
  EXPECT_EQ(le::i16(gps, 10), 120);
  EXPECT_EQ(le::u16(gps, 12), 1234);
  EXPECT_EQ(le::u16(gps, 14), 900);
  EXPECT_EQ(le::u16(gps, 16), 85);
  p.raw_gps_hdop = false;
  EXPECT_EQ(ask(p, msp::RAW_GPS).payload.size(), 16u);

  Bytes an = ask(p, msp::ANALOG).payload;
  // Little-endian fields scaled from the state: 1655 hundredths of a volt become 165 tenths, with
  // the remainder dropped. 70000 mAh stops at 0xFFFF instead of wrapping to 4464. Then come rssi
  // 800 (0x0320) and 1234 hundredths of an ampere (0x04D2). ANALOG2 below has room for the voltage
  // and the mAh in full.
  EXPECT_EQ(an, (Bytes{165, 0xFF, 0xFF, 0x20, 0x03, 0xD2, 0x04}));  // mAh clamped
  Bytes an2 = ask(p, msp::ANALOG2, {}, MspVersion::v2).payload;
  ASSERT_EQ(an2.size(), 24u);
  EXPECT_EQ(le::u16(an2, 1), 1655);
  EXPECT_EQ(le::u16(an2, 3), 1234);
  EXPECT_EQ(le::u32(an2, 9), 70000u);
  EXPECT_EQ(le::u16(an2, 22), 800);

  // Negative values in two's complement of different widths: -250 cm is 0xFFFFFF06 in four bytes,
  // -30 cm/s is 0xFFE2 in two.
  EXPECT_EQ(ask(p, msp::ALTITUDE).payload, (Bytes{0x06, 0xFF, 0xFF, 0xFF, 0xE2, 0xFF}));
  Bytes att = ask(p, msp::ATTITUDE).payload;
  EXPECT_EQ(le::i16(att, 0), -123);
  EXPECT_EQ(le::i16(att, 2), 45);
  // The heading is in whole degrees, while roll and pitch before it are in tenths.
  EXPECT_EQ(le::i16(att, 4), 271);
  // 270 is 0x010E, sent low byte first. The seventh member of nav has no byte in this reply.
  EXPECT_EQ(ask(p, msp::NAV_STATUS).payload, (Bytes{3, 5, 1, 4, 0, 0x0E, 0x01}));
  Bytes stats = ask(p, msp::GPSSTATISTICS).payload;
  ASSERT_EQ(stats.size(), 20u);
  EXPECT_EQ(le::u32(stats, 2), 70000u);
  EXPECT_EQ(ask(p, msp::SENSOR_STATUS).payload.size(), 9u);
  EXPECT_EQ(ask(p, msp::RADIO).payload.size(), 9u);
  EXPECT_EQ(ask(p, msp::COMP_GPS).payload.size(), 5u);
}

// Encodes a point whose latitude depends on its number (number 2 gives 510000002), so a point
// stored in the wrong place shows up on read-back. Flag 165 marks the end of a mission; another
// base latitude tells a second upload from the first.
Bytes wp(uint8_t n, uint8_t flag = 0, int32_t lat = 510000000) {
  Waypoint w;
  w.number = n;
  w.lat = lat + n;
  w.lon = -1000000;
  w.alt_cm = 5000;
  w.p1 = 7;
  w.flag = flag;
  return encode(w);
}

// The four bytes as the tests use them: byte 1 is the limit on points, byte 2 is 1 when the last
// stored point carries flag 165, byte 3 is the number of points stored.
Bytes info(Profile& p) { return ask(p, msp::WP_GETINFO).payload; }

TEST(SimFcWaypoints, SetWpFillsOneTableThatGetInfoDescribes) {
  Profile p = Profile::inav7();
  for (uint8_t n = 1; n <= 3; ++n)
    EXPECT_EQ(ask(p, msp::SET_WP, wp(n, n == 2 ? 165 : 0)).kind, K::reply);
  EXPECT_EQ(info(p), (Bytes{0, 120, 0, 3}));  // the last point ends no segment
  ask(p, msp::SET_WP, wp(4, 165));
  EXPECT_EQ(info(p), (Bytes{0, 120, 1, 4}));
  EXPECT_EQ(ask(p, msp::WP, {2}).payload, wp(2, 165));
  // WP 0 is the home; a number beyond the mission is an empty point of that number.
  auto home = decode_waypoint(ask(p, msp::WP, {0}).payload);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->lat, p.state.home_lat);
  auto beyond = decode_waypoint(ask(p, msp::WP, {9}).payload);
  EXPECT_EQ(beyond->number, 9);
  EXPECT_EQ(beyond->action, 0);
  // A gap is dropped; point 1 starts a new mission; beyond the limit is refused.
  ask(p, msp::SET_WP, wp(7));
  // Four points are stored, so the next number would be 5; number 7 leaves the count at 4.
  EXPECT_EQ(info(p)[3], 4);
  ask(p, msp::SET_WP, wp(1, 165));
  EXPECT_EQ(info(p), (Bytes{0, 120, 1, 1}));
  EXPECT_EQ(ask(p, msp::SET_WP, wp(121)).kind, K::error);
  // An MSP waypoint record takes 21 bytes; this one is a byte short.
  EXPECT_EQ(ask(p, msp::SET_WP, Bytes(20, 0)).kind, K::error);
  // Nothing is taken while armed.
  p.state.armed = true;
  // Had it been taken, the latitude would now be 1 + 1 = 2. The table counts from zero, so point 1
  // is at(0) and must still hold 510000001.
  ask(p, msp::SET_WP, wp(1, 0, 1));
  EXPECT_EQ(p.state.waypoints.at(0).lat, 510000001);
}

TEST(SimFcWaypoints, Inav7SkipsUnlimitedHoldsAndLosesWhatFollows) {
  Profile p = Profile::inav7();
  auto hold = [](uint8_t n) {
    Waypoint w;
    w.number = n;
    w.action = 2;  // POSHOLD_UNLIM
    w.lat = 510000000;
    return encode(w);
  };
  ask(p, msp::SET_WP, wp(1));
  EXPECT_EQ(ask(p, msp::SET_WP, hold(2)).kind, K::reply);  // acknowledged all the same
  ask(p, msp::SET_WP, wp(3, 165));
  // Point 2 was acknowledged but not stored, so point 3 arrives as a gap and is dropped too. Point
  // 1 remains without an end flag, hence 0 for a complete mission and a count of 1. A sender can
  // notice the loss by asking for this count, not from the acknowledgements.
  EXPECT_EQ(info(p), (Bytes{0, 120, 0, 1}));
  // Older firmware keeps it.
  Profile old = Profile::inav18();
  ask(old, msp::SET_WP, wp(1));
  ask(old, msp::SET_WP, hold(2));
  ask(old, msp::SET_WP, wp(3, 165));
  EXPECT_EQ(info(old), (Bytes{0, 30, 1, 3}));
}

TEST(SimFcWaypoints, SaveLoadAndEepromWrite) {
  Profile p = Profile::inav7();
  ask(p, msp::SET_WP, wp(1));
  ask(p, msp::SET_WP, wp(2, 165));
  EXPECT_EQ(ask(p, msp::WP_MISSION_SAVE, {0x2A}).kind, K::reply);
  // Replaces the working mission by a single point elsewhere. The saved copy is untouched, so the
  // load below brings back both points.
  ask(p, msp::SET_WP, wp(1, 165, 400000000));
  EXPECT_EQ(info(p)[3], 1);
  EXPECT_EQ(ask(p, msp::WP_MISSION_LOAD, {0}).kind, K::reply);
  EXPECT_EQ(info(p), (Bytes{0, 120, 1, 2}));
  EXPECT_EQ(ask(p, msp::EEPROM_WRITE).kind, K::reply);
  EXPECT_EQ(p.state.mission_saves, 1);
  EXPECT_EQ(p.state.mission_loads, 1);
  EXPECT_EQ(p.state.eeprom_writes, 1);
  p.state.armed = true;
  for (uint16_t cmd : {msp::WP_MISSION_SAVE, msp::WP_MISSION_LOAD, msp::EEPROM_WRITE})
    EXPECT_EQ(ask(p, cmd, {0}).kind, K::error) << cmd;
}

TEST(SimFcSettings, NamedSettingsByTheirTypes) {
  Profile p = Profile::inav7();
  // The length of a reply follows the type of the setting: one byte here, two for the distance
  // (100 low byte first), and a four-byte float for inav_max_eph_epv.
  EXPECT_EQ(ask(p, msp::COMMON_SETTING, named("gps_min_sats")).payload, (Bytes{6}));
  EXPECT_EQ(ask(p, msp::COMMON_SETTING, named("nav_wp_max_safe_distance")).payload,
            (Bytes{100, 0}));
  Bytes eph = ask(p, msp::COMMON_SETTING, named("inav_max_eph_epv")).payload;
  ASSERT_EQ(eph.size(), 4u);
  EXPECT_EQ(le::f32(eph, 0), 1000.0f);
  // Three ways to fail: an unknown name, a name without its closing zero, and an empty name.
  for (const Bytes& bad : {named("no_such_setting"), text("gps_min_sats"), Bytes{0}})
    EXPECT_EQ(ask(p, msp::COMMON_SETTING, bad).kind, K::error);

  EXPECT_EQ(ask(p, msp::COMMON_SET_SETTING, named("nav_wp_multi_mission_index", {2})).kind,
            K::reply);
  EXPECT_EQ(ask(p, msp::COMMON_SETTING, named("nav_wp_multi_mission_index")).payload, (Bytes{2}));
  // The bytes are 0x447A0000 low byte first, which is 1000.0 as a 32-bit float.
  EXPECT_EQ(ask(p, msp::COMMON_SET_SETTING, named("inav_max_eph_epv", {0, 0, 0x7A, 0x44})).kind,
            K::reply);
  EXPECT_EQ(p.state.settings["inav_max_eph_epv"].value, 1000.0);
  EXPECT_EQ(ask(p, msp::COMMON_SET_SETTING, named("nav_wp_max_safe_distance", {1})).kind,
            K::error);  // one byte short
  EXPECT_EQ(ask(p, msp::COMMON_SET_SETTING, named("no_such_setting", {1})).kind, K::error);
}

TEST(SimFcTables, SafeHomesClockTimeZoneAndReboot) {
  Profile p = Profile::inav7();
  Bytes home = le::Writer().u8(3).u8(1).i32(515000000).i32(-1000000).take();
  EXPECT_EQ(ask(p, msp::SET_SAFEHOME, home, MspVersion::v2).kind, K::reply);
  EXPECT_EQ(ask(p, msp::SAFEHOME, {3}, MspVersion::v2).payload, home);
  EXPECT_EQ(ask(p, msp::SAFEHOME, {8}, MspVersion::v2).kind, K::error);
  // The record that was just accepted, with nothing but its index changed, so the refusal is due
  // to the index.
  home[0] = 8;
  EXPECT_EQ(ask(p, msp::SET_SAFEHOME, home, MspVersion::v2).kind, K::error);

  EXPECT_EQ(ask(p, msp::RTC).payload, (Bytes{0, 0, 0, 0, 0, 0}));
  // Seconds in four bytes, then milliseconds in two; until it is set, the clock reads as six
  // zeros.
  Bytes now = le::Writer().u32(1700000000).u16(250).take();
  EXPECT_EQ(ask(p, msp::SET_RTC, now).kind, K::reply);
  EXPECT_EQ(ask(p, msp::RTC).payload, now);
  // 0x003C is 60 minutes.
  EXPECT_EQ(ask(p, msp::COMMON_SET_TZ, {0x3C, 0}, MspVersion::v2).kind, K::reply);
  EXPECT_EQ(p.state.tz_offset_min, 60);

  // Uploaded but not saved, so that the restart has a mission to lose.
  ask(p, msp::SET_WP, wp(1, 165));
  Answer r = ask(p, msp::REBOOT);
  EXPECT_EQ(r.kind, K::reply);
  // The request is acknowledged first; the flag asks for the line to be dropped after that reply.
  EXPECT_TRUE(r.hang_up_after);
  // After the restart the clock is unknown again and the unsaved mission is gone.
  EXPECT_EQ(ask(p, msp::RTC).payload, (Bytes{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(info(p)[3], 0);
  EXPECT_EQ(p.state.reboots, 1);
}

TEST(SimFcConfig, RecordsReadBackAsWritten) {
  Profile p = Profile::inav7();
  Bytes pos = ask(p, msp::NAV_POSHOLD).payload;
  ASSERT_EQ(pos.size(), 13u);
  // Changing one byte of the record just read makes the read-back differ from the default, so it
  // proves that the write was stored.
  pos[1] = 0x90;
  EXPECT_EQ(ask(p, msp::SET_NAV_POSHOLD, pos).kind, K::reply);
  EXPECT_EQ(ask(p, msp::NAV_POSHOLD).payload, pos);
  EXPECT_EQ(ask(p, msp::FW_CONFIG).payload.size(), 12u);
  // The record has 12 bytes; a write of 11 is refused.
  EXPECT_EQ(ask(p, msp::SET_FW_CONFIG, Bytes(11, 0)).kind, K::error);
  EXPECT_EQ(ask(p, 77).kind, K::error);  // unknown to every firmware
}

}  // namespace
