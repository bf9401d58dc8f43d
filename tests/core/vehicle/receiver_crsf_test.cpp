// SPDX-License-Identifier: GPL-3.0-or-later
// CRSF telemetry as a receiver passes it on (first byte 0xEA) and as the flight controller
// sends it (0xC8), through a real link on a pty into the handlers: the first frame, GPS and
// the home, the flight-mode texts with arming and failsafe, battery and link values,
// attitude, and frames cut short.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "link/protocol/msp_names.hpp"
#include "log_tail.hpp"
#include "receiver_rig.hpp"

using testsupport::LogTail;
using Bytes = std::vector<uint8_t>;
using F = AppState::Flight;

namespace {

constexpr uint8_t kGps = 0x02, kBattery = 0x08, kLink = 0x14, kAttitude = 0x1E, kMode = 0x21;

// CRSF sends the high byte first, unlike the LTM and MAVLink payloads: 0x1234 goes out as 0x12,
// 0x34.
void be16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
void be32(Bytes& b, int32_t v) {
  // The shifts work on the unsigned value, so a negative coordinate keeps its two's complement
  // bytes: -15300000, which is -1.53°, goes out as FF 16 8A 60.
  const auto u = static_cast<uint32_t>(v);
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(u >> s));
}

// Fifteen bytes in wire units: degrees times 1e7, speed in 0.1 km/h, heading in hundredths of a
// degree and altitude in metres plus 1000, so 1100 means 100 m.
Bytes gps(double lat, double lon, uint16_t speed, uint16_t heading, uint16_t alt, uint8_t sats) {
  Bytes b;
  // Rounded, not cut, because a product such as 50.91 * 1e7 may lie just below the whole number.
  be32(b, static_cast<int32_t>(std::lround(lat * 1e7)));
  be32(b, static_cast<int32_t>(std::lround(lon * 1e7)));
  be16(b, speed);
  be16(b, heading);
  be16(b, alt);
  b.push_back(sats);
  return b;
}

// Without the terminating zero, the text's end is known only from the frame's length.
Bytes mode_text(const std::string& s, bool terminated = true) {
  Bytes b(s.begin(), s.end());
  if (terminated) b.push_back(0);
  return b;
}

// The angles go out as pitch, roll, yaw in 1e-4 radian, rounded. 10° becomes 1745, which reads
// back as 9.998° and is cut to 9; -20° becomes -3491, or -20.002°, and stays -20. Expected whole
// degrees have to allow for this.
Bytes attitude(double pitch_deg, double roll_deg, double yaw_deg) {
  Bytes b;
  for (double d : {pitch_deg, roll_deg, yaw_deg}) {
    be16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(d * M_PI / 180.0 * 10000))));
  }
  return b;
}

// Voltage and current are in tenths. The consumption takes three bytes, so only its low 24 bits
// are sent, and the closing byte is the remaining charge in percent.
Bytes battery(uint16_t volts10, uint16_t amps10, uint32_t mah) {
  Bytes b;
  be16(b, volts10);
  be16(b, amps10);
  b.push_back(static_cast<uint8_t>(mah >> 16));
  b.push_back(static_cast<uint8_t>(mah >> 8));
  b.push_back(static_cast<uint8_t>(mah));
  b.push_back(50);
  return b;
}

class CrsfStart : public ::testing::TestWithParam<uint8_t> {};

TEST_P(CrsfStart, TheFirstFrameMakesTheLinkATelemetryOne) {
  ReceiverRig rig;
  auto& link = rig.state().link;
  // Polling has to be on beforehand, or the change to a link that is not polled would prove
  // nothing.
  ASSERT_FALSE(link.no_poll);
  ASSERT_TRUE(rig.crsf(kAttitude, attitude(10, -20, 45), GetParam()));
  EXPECT_TRUE(link.crsf_seen);
  EXPECT_TRUE(link.no_poll);
  EXPECT_FALSE(link.no_poll_saved) << "the user's value, for link down";
  EXPECT_EQ(link.serstate, TOVOSERSTATE::TELEM);
  EXPECT_TRUE(rig.calls().contains("MainWindow.set_label(verlab, CRSF telemetry)"))
      << rig.calls().text();
  EXPECT_TRUE(rig.calls().contains("MainWindow.set_label_tooltip(verlab, CRSF telemetry)"));
  const auto& t = rig.h.core.receiver_telemetry().crsf_teledata();
  EXPECT_EQ(t.pitch, 9) << "truncated towards zero";
  EXPECT_EQ(t.roll, -20);
  EXPECT_EQ(t.yaw, 45);
}

// 0xEA as a receiver passes frames to the radio, 0xC8 as the flight controller sends them.
INSTANTIATE_TEST_SUITE_P(BothFirstBytes, CrsfStart, ::testing::Values(0xEA, 0xC8));

// Five satellites count as fix 1 and six as fix 3, and only the latter sets the home. The other
// values are the same in both rows: 360 is 36.0 km/h or 10 m/s, 9000 is 90° and 1100 is 100 m.
TEST(Crsf, FiveSatellitesNeverSetTheHomeSixDo) {
  struct Case {
    uint8_t sats;
    uint8_t fix;
    bool home;
  };
  for (const Case c : {Case{5, 1, false}, Case{6, 3, true}}) {
    SCOPED_TRACE(static_cast<int>(c.sats));
    ReceiverRig rig;
    // The mode text comes first because it arms the craft, and the home is wanted from a position
    // received while armed.
    ASSERT_TRUE(rig.crsf(kMode, mode_text("ANGL")));
    ASSERT_TRUE(rig.flight().armed);
    ASSERT_TRUE(rig.crsf(kGps, gps(50.91, -1.53, 360, 9000, 1100, c.sats)));
    const auto& t = rig.h.core.receiver_telemetry().crsf_teledata();
    EXPECT_EQ(t.fix, c.fix);
    EXPECT_EQ(t.alt, 100);
    EXPECT_EQ(t.heading, 90u);
    EXPECT_DOUBLE_EQ(t.speed, 10.0);
    EXPECT_EQ(rig.flight().nsats, c.sats);
    EXPECT_EQ(rig.flight().home_known, c.home);
    if (c.home) {
      EXPECT_NEAR(rig.flight().home.lat, 50.91, 1e-6);
      EXPECT_NEAR(rig.flight().home.lon, -1.53, 1e-6);
    }
  }
}

TEST(Crsf, GroundSpeedKeepsItsTenthsOfKmh) {
  ReceiverRig rig;
  // 100.0 km/h is 27.78 m/s, not 27.
  ASSERT_TRUE(rig.crsf(kGps, gps(50.91, -1.53, 1000, 0xFFFF, 1000, 9)));
  EXPECT_NEAR(rig.h.core.receiver_telemetry().crsf_teledata().speed, 27.7778, 1e-3);
  // The telemetry record keeps 27.7778, while the shared GPS figure is held in hundredths of a
  // metre per second, hence 27.78 with hardly any tolerance.
  EXPECT_NEAR(GPSInfo::get_spd(), 27.78, 1e-9);
  EXPECT_EQ(rig.h.core.receiver_telemetry().crsf_teledata().heading, 0u) << "0xFFFF is unknown";
}

TEST(Crsf, FlightModeTexts) {
  struct Case {
    std::vector<std::string> texts;
    bool armed;
    uint8_t mode;
    bool failsafe;
    int asserted;   // "Failsafe asserted" lines
    uint32_t warn;  // the receiver's arm-warning word
  };
  // The texts of a row go through one link in order and only the end state is checked. The
  // failsafe replaces the mode by 0 and is logged when it begins, not when it is repeated; another
  // flight mode ends it and clears the warning word.
  const Case cases[] = {
      {{"ANGL"}, true, 2, false, 0, 0},
      {{"ANGL", "OK"}, false, 0, false, 0, 0},  // a text not in the table disarms
      {{"ANGL", "!ERR"}, false, 0, false, 0, 0},
      {{"ANGL", "!FS!"}, true, 0, true, 1, 0x80},
      // Failsafe still on: only arming, and the warning word cleared.
      {{"ANGL", "!FS!", "!FS!"}, true, 0, true, 1, 0},
      {{"ANGL", "!FS!", "RTH"}, true, 13, false, 1, 0},
      {{"HOR", "HRST"}, true, 3, false, 0, 0},  // a home reset while armed keeps arming and mode
      {{"CRUZ"}, true, 18, false, 0, 0},
      {{"MANU"}, true, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts.back());
    // A new rig for each row, since arming, failsafe and the warning word carry over from text to
    // text.
    ReceiverRig rig;
    LogTail log;
    for (const auto& t : c.texts) ASSERT_TRUE(rig.crsf(kMode, mode_text(t)));
    EXPECT_EQ(rig.flight().armed, c.armed);
    EXPECT_EQ(rig.fmode(), msp::ltm_mode(c.mode));
    EXPECT_EQ(rig.flight().failsafe, c.failsafe);
    EXPECT_EQ(log.lines_with("Failsafe asserted").size(), static_cast<size_t>(c.asserted));
    EXPECT_EQ(rig.flight().rx_arm_warn, c.warn);
    if (c.failsafe) {
      EXPECT_TRUE(rig.calls().contains("MapView.set_warning_text(FAILSAFE)"));
    }
  }
}

// If the reset text disarmed, the following ANGL would arm again and "Craft is armed" would be
// logged twice.
TEST(Crsf, AHomeResetDoesNotDisarmAndRearm) {
  ReceiverRig rig;
  LogTail log;
  for (const char* t : {"ANGL", "HRST", "ANGL"}) ASSERT_TRUE(rig.crsf(kMode, mode_text(t)));
  EXPECT_TRUE(rig.flight().armed);
  EXPECT_EQ(log.lines_with("Craft is armed").size(), 1u) << log.messages();
  EXPECT_TRUE(log.lines_with("Disarmed CRSF").empty()) << log.messages();
}

TEST(Crsf, AModeTextEndsAtTheFramesEnd) {
  ReceiverRig rig;
  ASSERT_TRUE(rig.crsf(kMode, mode_text("WP", false)));
  EXPECT_EQ(rig.fmode(), msp::ltm_mode(10));
  EXPECT_TRUE(rig.flight().armed);
}

// The wire value 123 is 12.3 A and is kept as 1230 hundredths; going through whole amperes would
// give 1200, the same as the first frame.
TEST(Crsf, BatteryKeepsTheTenthOfAnAmpere) {
  ReceiverRig rig;
  // The first voltage of a connection fixes the cells and starts the current afresh.
  ASSERT_TRUE(rig.crsf(kBattery, battery(168, 120, 400)));
  ASSERT_TRUE(rig.crsf(kBattery, battery(168, 123, 450)));
  const auto& curr = rig.state().battery.curr;
  EXPECT_EQ(curr.centi_amps, 1230);
  EXPECT_TRUE(curr.amps_valid);
  EXPECT_DOUBLE_EQ(rig.h.core.receiver_telemetry().crsf_teledata().volts, 16.8);
  EXPECT_EQ(rig.state().flight.odo.amps, 1230);

  // 0xFFFF stands for unknown in both fields. It must read as 0, not as 6553.5 V and 6553.5 A.
  ASSERT_TRUE(rig.crsf(kBattery, battery(0xFFFF, 0xFFFF, 0)));
  EXPECT_EQ(curr.centi_amps, 0);
  EXPECT_DOUBLE_EQ(rig.h.core.receiver_telemetry().crsf_teledata().volts, 0.0);
}

TEST(Crsf, LinkQualityOrRssi) {
  ReceiverRig rig;
  // The third byte is the link quality in percent, so 100 gives the full 1023, and the title is
  // set to 1 for it.
  ASSERT_TRUE(rig.crsf(kLink, Bytes{60, 80, 100, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rig.h.core.receiver_telemetry().crsf_teledata().rssi, 1023);
  EXPECT_TRUE(rig.calls().contains("RadioStatus.set_title(1)"));
  // With 255 in the second byte the value shown is the RSSI and the title changes to 0. The third
  // byte is 0 here, so this 1023 cannot be the link quality.
  ASSERT_TRUE(rig.crsf(kLink, Bytes{60, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rig.h.core.receiver_telemetry().crsf_teledata().rssi, 1023);
  EXPECT_EQ(rig.calls().last().rfind("RadioStatus.", 0), std::string::npos);
  EXPECT_TRUE(rig.calls().contains("RadioStatus.set_title(0)"));
}

TEST(Crsf, YawIsAHeadingFrom0To359) {
  struct Case {
    double yaw;
    int heading;
  };
  // The yaw is cut to whole degrees before 360 is added. -179° is sent as -31241 and reads back as
  // -178.998°, which is cut to -178 and gives 182, not 181.
  for (const Case c : {Case{-90.5, 270}, Case{-179, 182}, Case{90, 90}, Case{0, 0}}) {
    SCOPED_TRACE(c.yaw);
    ReceiverRig rig;
    ASSERT_TRUE(rig.crsf(kAttitude, attitude(0, 0, c.yaw)));
    EXPECT_EQ(rig.flight().heading, c.heading);
    const std::string a = "{pitch=0 roll=0 heading=" + std::to_string(c.heading) + "}";
    // Either value of the last argument will do; only the attitude text is under test.
    EXPECT_TRUE(rig.calls().contains("NavStatus.update_ltm_a(" + a + ", false)") ||
                rig.calls().contains("NavStatus.update_ltm_a(" + a + ", true)"))
        << rig.calls().text();
  }
}

// A good position comes first, so a short frame that was partly decoded would show up as
// overwritten values.
TEST(Crsf, AFrameShorterThanItsTypeIsIgnored) {
  ReceiverRig rig;
  ASSERT_TRUE(rig.crsf(kGps, gps(50.91, -1.53, 360, 9000, 1100, 9)));
  Bytes cut = gps(10.0, 10.0, 720, 100, 1200, 12);
  // Only the last byte, the satellites, goes. The 10.0, 10.0 position is still whole in the frame
  // and must not be taken either.
  cut.resize(ReceiverTelemetry::CRSF_GPS_LEN - 1);
  ASSERT_TRUE(rig.crsf(kGps, cut));
  // Voltage and current are complete here and only the rest is missing, yet neither may be used.
  ASSERT_TRUE(rig.crsf(kBattery, Bytes{0, 168, 0, 123}));
  ASSERT_TRUE(rig.crsf(kAttitude, Bytes{0x10, 0x00}));
  const auto& t = rig.h.core.receiver_telemetry().crsf_teledata();
  EXPECT_NEAR(t.lat, 50.91, 1e-7);
  EXPECT_EQ(t.sats, 9);
  EXPECT_NEAR(GPSInfo::get_lat(), 50.91, 1e-7);
  EXPECT_DOUBLE_EQ(t.volts, 0.0);
  EXPECT_EQ(t.pitch, 0);
  EXPECT_FALSE(rig.state().battery.curr.amps_valid);
}

// The failsafe text sets the failsafe, the warning word and the CRSF flag. All must be gone after
// the reconnect, or the new link would start with the old one's alarm.
TEST(Crsf, TheFlagsStartAgainWithTheNextConnection) {
  ReceiverRig rig;
  ASSERT_TRUE(rig.crsf(kMode, mode_text("!FS!")));
  ASSERT_TRUE(rig.state().link.crsf_seen);
  // The same call closes an open link and opens a closed one, so two in a row make a reconnect.
  rig.h.core.connect_serial();  // down
  rig.h.core.connect_serial();  // and up again
  EXPECT_FALSE(rig.state().link.crsf_seen);
  EXPECT_FALSE(rig.flight().failsafe);
  EXPECT_EQ(rig.flight().rx_arm_warn, 0u);
  EXPECT_FALSE(rig.state().link.no_poll) << "link down gave back the user's value";
}

}  // namespace
