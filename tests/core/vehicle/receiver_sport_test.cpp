// SPDX-License-Identifier: GPL-3.0-or-later
// SmartPort telemetry through a real link on a pty (frames byte-stuffed by the frame
// encoder): the flight-mode word T1 and the GPS word T2 in INAV 7's reading and in the
// older one, climb, attitude, coordinates and the home reset.
#include <gtest/gtest.h>

#include <string>

#include "link/protocol/msp_names.hpp"
#include "log_tail.hpp"
#include "receiver_rig.hpp"

using testsupport::LogTail;
using R = ReceiverTelemetry::Reading;

namespace {

// Sensor ids for rig.sport. kCoord serves both axes: bits 31 and 30 of its value tell longitude
// from latitude and give the sign, as the Coordinates test shows.
constexpr uint16_t kT1 = 0x0400, kT2 = 0x0410, kVario = 0x0110, kPitch = 0x0430, kRoll = 0x0440,
                   kCoord = 0x0800, kCurr = 0x0200, kVfas = 0x0210;

// The older reading is taken for a controller identified as INAV before 7.
void identify_older_inav(ReceiverRig& rig) {
  // All four fields matter. Without version_seen an INAV controller is read as INAV7, so setting
  // fc_vers alone would not give the older reading. Call this before the first frame that is to be
  // read the older way.
  auto& id = rig.state().ident;
  id.inav = true;
  id.variant_seen = id.version_seen = true;
  id.vers.fc_vers = 0x060100;
}

// The steps build on each other and change one thing at a time. With nothing seen the answer is
// INAV7; a variant that is not INAV gives LEGACY; INAV of unknown version gives INAV7 again; from
// then on the version decides, with 0x070000 the lowest value tried that counts as new.
TEST(Sport, TheReadingFollowsTheIdentifiedFirmware) {
  ReceiverRig rig;
  auto& rx = rig.h.core.receiver_telemetry();
  EXPECT_EQ(rx.reading(), R::INAV7) << "nothing identified";
  auto& id = rig.state().ident;
  id.variant_seen = true;
  EXPECT_EQ(rx.reading(), R::LEGACY) << "another firmware";
  id.inav = true;
  EXPECT_EQ(rx.reading(), R::INAV7);
  id.version_seen = true;
  id.vers.fc_vers = 0x060100;
  EXPECT_EQ(rx.reading(), R::LEGACY);
  id.vers.fc_vers = 0x070000;
  EXPECT_EQ(rx.reading(), R::INAV7);
}

// T1 is a sum of decimal digits. In 1024 the units digit 4 means armed, the tens digit 2 horizon
// and the thousands digit 1 return to home, which wins. INAV7 takes a digit apart by bits, so the
// 9 in 9024 still contains the 1 for mode 13, while the older reading finds no such mode and falls
// back to the tens digit, mode 3.
TEST(Sport, FlightModeWord) {
  // The mode is an LTM mode number, checked both as the label text and inside the flags byte.
  struct Case {
    uint32_t t1;
    R reading;
    bool armed;
    uint8_t mode;
    bool failsafe;
  };
  const Case cases[] = {
      {40004, R::LEGACY, true, 1, true},   // the Part's edge case
      {40004, R::INAV7, true, 1, true},    //
      {1024, R::LEGACY, true, 13, false},  // thousands 1 overrides horizon
      {1024, R::INAV7, true, 13, false},  {44, R::INAV7, true, 0, false},  // tens 4: MANUAL
      {44, R::LEGACY, true, 1, false},     // the older reading: acro
      {50004, R::INAV7, true, 1, true},    // failsafe with flaperon
      {50004, R::LEGACY, true, 1, false},  //
      {9024, R::INAV7, true, 13, false},   // RTH with head-free, read by bit
      {9024, R::LEGACY, true, 3, false},   //
      {8004, R::INAV7, true, 18, false},   // cruise
      {2004, R::INAV7, true, 10, false},   // waypoints
      {414, R::INAV7, true, 9, false},     // hundreds 4: position hold over angle
      {214, R::INAV7, true, 8, false},     // hundreds 2: altitude hold
      {11, R::INAV7, false, 2, false},     // ready, not armed
  };
  // A new rig for each case keeps the armed and failsafe state of one word from affecting the
  // next, which matters because the failsafe message is counted.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.t1) + (c.reading == R::INAV7 ? " inav7" : " older"));
    ReceiverRig rig;
    if (c.reading == R::LEGACY) identify_older_inav(rig);
    LogTail log;
    ASSERT_TRUE(rig.sport(kT1, c.t1));
    EXPECT_EQ(rig.flight().armed, c.armed);
    EXPECT_EQ(rig.fmode(), msp::ltm_mode(c.mode));
    EXPECT_EQ(rig.flight().failsafe, c.failsafe);
    EXPECT_EQ(log.lines_with("Failsafe asserted").size(), c.failsafe ? 1u : 0u);
    // Mode from bit 2 upwards, failsafe in bit 1, armed in bit 0. 40004 gives 1 << 2 | 2 | 1 = 7,
    // and 11 gives 2 << 2 = 8.
    const unsigned flags = static_cast<unsigned>(c.mode << 2 | (c.failsafe ? 2 : 0) | c.armed);
    // The closing brace ends the number, so 7 cannot match the start of 75.
    const std::string s = "flags=" + std::to_string(flags) + "}";
    const std::string last = rig.calls().text();
    EXPECT_NE(last.find("NavStatus.update_ltm_s("), std::string::npos);
    EXPECT_NE(last.find(s), std::string::npos) << last;
  }
}

TEST(Sport, TheFirstValueMakesTheLinkATelemetryOne) {
  ReceiverRig rig;
  ASSERT_TRUE(rig.sport(kVfas, 1680));
  EXPECT_TRUE(rig.h.core.link().sport_values().active);
  EXPECT_EQ(rig.state().link.serstate, TOVOSERSTATE::TELEM);
  EXPECT_TRUE(rig.state().link.no_poll);
  EXPECT_TRUE(rig.calls().contains("MainWindow.set_label(verlab, S-Port telemetry)"));
  // The value arrives in hundredths of a volt: 1680 is 16.8 V.
  EXPECT_DOUBLE_EQ(rig.h.core.link().sport_values().volts, 16.8);
  ASSERT_TRUE(rig.sport(kVfas, 8000));
  EXPECT_DOUBLE_EQ(rig.h.core.link().sport_values().volts, 16.8) << "8000 and more discarded";
  // The bad current has to come first, while no good one has yet made amps_valid true.
  ASSERT_TRUE(rig.sport(kCurr, 9990));
  EXPECT_FALSE(rig.state().battery.curr.amps_valid) << "above 9989 discarded";
  ASSERT_TRUE(rig.sport(kCurr, 125));
  // Tenths of an ampere on the wire, hundredths in the state: 125 is 12.5 A, or 1250.
  EXPECT_EQ(rig.state().battery.curr.centi_amps, 1250);
}

// The units digit carries the armed bit, worth 4: 15 ends in 5 and has it, 11 ends in 1 and has
// not. The second 11 checks that the message is not repeated once the craft is disarmed.
TEST(Sport, AnArmedCraftDisarmsAtTheFirstValueWithoutTheBit) {
  ReceiverRig rig;
  LogTail log;
  ASSERT_TRUE(rig.sport(kT1, 15));
  ASSERT_TRUE(rig.flight().armed);
  ASSERT_TRUE(rig.sport(kT1, 11));
  ASSERT_TRUE(rig.sport(kT1, 11));
  EXPECT_FALSE(rig.flight().armed);
  EXPECT_EQ(log.lines_with("Assumed disarm from SPORT").size(), 1u);
}

// The same three raw values go to both readings. INAV7 keeps the climb and divides the angles by
// ten, cutting towards zero, so -125 becomes -12; the older reading divides the climb and keeps
// the angles.
TEST(Sport, ClimbAndAttitudeByReading) {
  struct Case {
    R reading;
    int32_t vario;
    int32_t pitch, roll;
  };
  for (const Case c : {Case{R::INAV7, 150, -12, 45}, Case{R::LEGACY, 15, -125, 450}}) {
    ReceiverRig rig;
    if (c.reading == R::LEGACY) identify_older_inav(rig);
    ASSERT_TRUE(rig.sport(kVario, 150));
    ASSERT_TRUE(rig.sport(kPitch, static_cast<uint32_t>(-125)));
    ASSERT_TRUE(rig.sport(kRoll, 450));
    const auto& v = rig.h.core.link().sport_values();
    EXPECT_EQ(v.vario, c.vario);
    EXPECT_EQ(v.pitch, c.pitch);
    EXPECT_EQ(v.roll, c.roll);
    EXPECT_TRUE(rig.calls().contains("ArtWin.update(" + std::to_string(c.roll * 10) + ", " +
                                     std::to_string(c.pitch * 10) + ", false)"))
        << rig.calls().text();
  }
}

// T2 is decimal too. 1312 splits into 1 for the fix, 3 for the dilution and 12 satellites; the
// dilution digit 0 gives 550 and 3 gives 400.
TEST(Sport, GpsStateWord) {
  ReceiverRig rig;
  ASSERT_TRUE(rig.sport(kT2, 13));
  // A reference, so the checks after the second frame see the updated values.
  const auto& v = rig.h.core.link().sport_values();
  EXPECT_EQ(rig.flight().nsats, 13);
  EXPECT_EQ(v.fix, 0);
  EXPECT_EQ(rig.flight().hdop, 550);
  EXPECT_EQ(v.rhdop, 550);
  EXPECT_TRUE(rig.calls().contains("NavStatus.sats(13, true)"));
  ASSERT_TRUE(rig.sport(kT2, 1312));
  EXPECT_EQ(v.fix, 3);
  EXPECT_EQ(rig.flight().hdop, 400);
  EXPECT_EQ(rig.flight().nsats, 12);
}

// Bit 31 marks a longitude, bit 30 a negative value, and the rest is the size in 1/10000 minute.
// Multiplying by 50/3 gives 1e-7 degree, so 1 becomes 16.67 and is cut to 16, here with a minus
// sign.
TEST(Sport, Coordinates) {
  ReceiverRig rig;
  ASSERT_TRUE(rig.sport(kCoord, 0xC0000001));
  EXPECT_EQ(rig.h.core.link().sport_values().lon, -16);
  // 50.9105° N is 30546300 in 1/10000 minute.
  ASSERT_TRUE(rig.sport(kCoord, 30546300));
  EXPECT_EQ(rig.h.core.link().sport_values().lat, 509105000);
  // 80° N, beyond the 71.6° that a 32-bit product would reach.
  ASSERT_TRUE(rig.sport(kCoord, 48000000));
  EXPECT_EQ(rig.h.core.link().sport_values().lat, 800000000);
  ASSERT_TRUE(rig.sport(kCoord, 0x80000000u | 0x40000000u | 916200));
  EXPECT_EQ(rig.h.core.link().sport_values().lon, -15270000);
  EXPECT_NEAR(GPSInfo::get_lat(), 80.0, 1e-9);
  EXPECT_NEAR(GPSInfo::get_lon(), -1.527, 1e-9);
}

// The limit itself is refused: 499 passes and 500 does not. Exactly one of the two messages must
// appear, and home becomes known only when the reset is taken.
TEST(Sport, AHomeResetFarFromTheRangeIsRefused) {
  struct Case {
    int32_t range;
    bool taken;
  };
  for (const Case c : {Case{499, true}, Case{500, false}}) {
    SCOPED_TRACE(c.range);
    ReceiverRig rig;
    ASSERT_TRUE(rig.sport(kT1, 5));  // armed, ready
    ASSERT_TRUE(rig.sport(kCoord, 30546300));
    ASSERT_TRUE(rig.sport(kCoord, 0x80000000u | 0x40000000u | 916200));
    // Set after the coordinates, so that this is the range in force when the home reset arrives.
    rig.h.core.link().sport_values().range = c.range;
    LogTail log;
    ASSERT_TRUE(rig.sport(kT2, 5012));  // fix and home reset
    EXPECT_EQ(log.lines_with("set home: changed home position").size(), c.taken ? 1u : 0u);
    EXPECT_EQ(log.lines_with("Ignoring (bogus?) set home, range > 500m").size(), c.taken ? 0u : 1u);
    EXPECT_EQ(rig.flight().home_known, c.taken);
  }
}

}  // namespace

namespace {

// A report is logged when it falls well short of our own range: 800 against 1000 is, 950 is not.
// 0xFFFFFFFF must stay unsigned, since as a signed number it would be -1 and look short.
TEST(Sport, TheControllersHomeDistanceIsComparedWithOurs) {
  struct Case {
    int32_t ours;
    uint32_t theirs;
    bool logged;
  };
  const Case cases[] = {
      {1000, 800, true},          // 20 % short
      {1000, 950, false},         // 5 %
      {100, 10, false},           // our range too small to compare
      {1000, 0xFFFFFFFF, false},  // a sender's nonsense: far beyond ours, never short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theirs);
    ReceiverRig rig;
    // Set by hand, so that the frame meets a link already active and with a range to compare.
    rig.h.core.link().sport_values().active = true;
    rig.h.core.link().sport_values().range = c.ours;
    LogTail log;
    ASSERT_TRUE(rig.sport(0x0420, c.theirs));
    EXPECT_EQ(log.lines_with("SPORT_DEV_FR_ID_HOME_DIST").size(), c.logged ? 1u : 0u)
        << log.messages();
  }
}

}  // namespace
