// SPDX-License-Identifier: GPL-3.0-or-later
// The GPS state's update rules: course and distance moved from successive fixes (first fix,
// jumps, the jump lock, minimum speed), each source's fields and label texts, and the raw
// GPS record.
#include "core/vehicle/gps_info.hpp"

#include <gtest/gtest.h>

#include "core/neighbours/neighbours.hpp"
#include "core/session/logger.hpp"
#include "flight_support.hpp"
#include "recording_neighbours.hpp"
#include "test_support.hpp"

namespace {

constexpr int32_t kLat = 509530000, kLon = -14260000;

// The last fix lives in statics of GPSInfo, such as get_cse() and get_nsat(), which all instances
// share. A test with two Gps objects must read a value before the other object updates it. The
// course position is read through the instance.
struct Gps {
  Gps() : info(n, logger) { fakes.install(n); }
  // Runs before the members are destroyed, so n lets go of what install() put into it while fakes
  // still exists.
  ~Gps() { n = Neighbours(); }
  RecordingNeighbours fakes;
  Neighbours n;
  Logger logger;
  // Declared after n and logger because it is built from them. The fakes are installed only
  // afterwards, so info must see later changes to n.
  GPSInfo info{n, logger};

  // Speed is in cm/s and course in tenths of a degree: 500 is 5.0 m/s and 450 is 45.0°. Starting
  // moved at -1 means a returned 0.0 was really written by the update.
  double msp(int32_t lat, int32_t lon, uint16_t speed_cms = 500, uint16_t course_dd = 450) {
    MSP_RAW_GPS r;
    r.fix = 3;
    r.numsat = 10;
    r.lat = lat;
    r.lon = lon;
    r.alt = 40;
    r.speed = speed_cms;
    r.course = course_dd;
    double moved = -1;
    info.update(r, false, true, moved);
    return moved;
  }
  // The sats byte holds the fix in its low two bits and the count above them: 0x2F is 47, so 47 >>
  // 2 = 11 satellites and 47 & 3 = fix 3. Altitude is in cm, so 4050 is 40.5 m.
  double ltm(int32_t lat, int32_t lon, uint8_t speed = 5, uint8_t sats = 0x2F) {
    LTM_GFRAME g;
    g.lat = lat;
    g.lon = lon;
    g.speed = speed;
    g.alt = 4050;
    g.sats = sats;
    double moved = -1;
    info.update_ltm(g, false, true, 120, moved);
    return moved;
  }
};

TEST(GpsInfo, FirstFixThenSecondMeasures) {
  Gps g;
  EXPECT_EQ(g.msp(kLat, kLon), 0.0) << "the first fix only seats the course position";
  // 900 units of 1e-7 degree are 0.00009°, and at about 111 km per degree of latitude that is 10
  // m.
  const double d = g.msp(kLat + 900, kLon);
  EXPECT_NEAR(d, 10.0, 0.1);
  EXPECT_DOUBLE_EQ(GPSInfo::get_cse(), 45.0) << "MSP keeps the reported course";
  // LTM takes the computed course.
  Gps l;
  l.ltm(kLat, kLon);
  l.ltm(kLat, kLon + 1400);
  EXPECT_NEAR(GPSInfo::get_cse(), 90.0, 0.1);
}

TEST(GpsInfo, JumpIsRejectedAndTwoCloseJumpsReseat) {
  Gps g;
  g.msp(kLat, kLon);
  g.msp(kLat + 900, kLon);
  // 130 km north: no distance, the course position stays.
  const int32_t far = kLat + 11700000;
  EXPECT_EQ(g.msp(far, kLon), 0.0);
  EXPECT_NEAR(g.info.course_pos().lat, (kLat + 900) / 1e7, 1e-9);
  // The next fix near the old position is measured from it.
  EXPECT_NEAR(g.msp(kLat + 1800, kLon), 10.0, 0.1);
  // Two jumps in a row close to each other: the second re-seats the course position...
  EXPECT_EQ(g.msp(far, kLon), 0.0);
  // Zero here also shows that the good fix in between cleared the first jump. Had it still been
  // pending, the previous call would have re-seated at far and this one would measure 10 m.
  EXPECT_EQ(g.msp(far + 900, kLon), 0.0);
  EXPECT_NEAR(g.info.course_pos().lat, (far + 900) / 1e7, 1e-9);
  // ...so the flight is measured again from there.
  EXPECT_NEAR(g.msp(far + 1800, kLon), 10.0, 0.1);
  // Two jumps far from each other re-seat nothing.
  EXPECT_EQ(g.msp(far - 30000000, kLon), 0.0);
  // These two lie 3° either side of far, about 670 km apart, so the second does not confirm the
  // first.
  EXPECT_EQ(g.msp(far + 30000000, kLon), 0.0);
  EXPECT_NEAR(g.info.course_pos().lat, (far + 1800) / 1e7, 1e-9);
}

TEST(GpsInfo, BelowMinimumSpeedNothingCounts) {
  Gps g;
  g.info.set_minspeed(2.0);
  g.msp(kLat, kLon, 500);
  // 100 cm/s is 1 m/s, under the 2.0 minimum, so the 10 m step north is not counted.
  EXPECT_EQ(g.msp(kLat + 900, kLon, 100, 1200), 0.0);
  EXPECT_DOUBLE_EQ(GPSInfo::get_cse(), 120.0) << "the reported course is shown";
  Gps l;
  l.info.set_minspeed(2.0);
  l.ltm(kLat, kLon, 5);
  l.ltm(kLat, kLon + 1400, 5);
  const double cse = GPSInfo::get_cse();
  // This step runs due north, so a computed course would be 0; an unchanged 90 proves that none
  // was taken.
  EXPECT_EQ(l.ltm(kLat + 900, kLon + 1400, 1), 0.0);
  EXPECT_DOUBLE_EQ(GPSInfo::get_cse(), cse) << "LTM keeps the last computed course";
}

TEST(GpsInfo, LabelsBySource) {
  Gps g;
  g.msp(kLat, kLon);
  EXPECT_EQ(g.fakes.log.last(),
            "GPSInfoView.update({sats=10 (fix) lat=50.953000 lon=-1.426000 alt=40 m dirn=45.0 ° "
            "speed=5.0 m/s})");
  // The LTM frame repeats the position and carries no course, so the label below still shows the
  // 45.0° left by the MSP fix.
  g.ltm(kLat, kLon, 7, 0x2F);
  EXPECT_EQ(GPSInfo::get_nsat(), 11);
  EXPECT_EQ(GPSInfo::get_fix(), 3);
  EXPECT_EQ(GPSInfo::get_elev(), 41) << "40.5 m rounds away from zero";
  EXPECT_EQ(g.fakes.log.last(),
            "GPSInfoView.update({sats=11 (3dfix) lat=50.953000 lon=-1.426000 alt=40.5 m "
            "dirn=45.0 ° speed=7 m/s})");
  // 0x28 is 40: 40 >> 2 = 10 satellites, and the low bits are 0, no fix.
  g.ltm(kLat, kLon, 7, 0x28);
  EXPECT_NE(g.fakes.log.last().find("sats=10 (nofix)"), std::string::npos) << g.fakes.log.last();
  // Hidden: no labels.
  const size_t before = g.fakes.log.entries().size();
  MSP_RAW_GPS r;
  double moved = 0;
  g.info.update(r, false, false, moved);
  EXPECT_EQ(g.fakes.log.entries().size(), before);
}

TEST(GpsInfo, MavlinkUnknownSpeedAndCourse) {
  Gps g;
  MavMAVLINK_GPS_RAW_INT m;
  m.lat = kLat;
  m.lon = kLon;
  m.alt = -1500;
  m.vel = 0xFFFF;
  m.cog = 0xFFFF;
  m.eph = 0xFFFF;
  m.fix_type = 3;
  m.satellites_visible = 8;
  double moved = 0;
  g.info.update_mav_gps(m, false, true, moved);
  EXPECT_EQ(GPSInfo::get_spd(), 0.0);
  EXPECT_EQ(GPSInfo::get_elev(), -2) << "-1.5 m rounds away from zero";
  EXPECT_EQ(GPSInfo::get_hdop(), -1.0) << "eph 0xFFFF is no HDOP";
  // About 10 m east of the first fix, which seated the course position although its speed was
  // unknown.
  m.lon = kLon + 1400;
  m.vel = 300;
  m.eph = 150;
  g.info.update_mav_gps(m, false, true, moved);
  EXPECT_NEAR(GPSInfo::get_cse(), 90.0, 0.1) << "cog 0xFFFF: the computed course";
  EXPECT_DOUBLE_EQ(GPSInfo::get_spd(), 3.0);
  EXPECT_DOUBLE_EQ(GPSInfo::get_hdop(), 1.5);
  EXPECT_NE(g.fakes.log.last().find("sats=8 (fix)"), std::string::npos) << g.fakes.log.last();
  // Hundredths of a degree. The position has not changed, so 180.0 can only come from the reported
  // course.
  m.cog = 18000;
  g.info.update_mav_gps(m, false, true, moved);
  EXPECT_DOUBLE_EQ(GPSInfo::get_cse(), 180.0);
}

TEST(GpsInfo, SmartPortValues) {
  Gps g;
  SportDevValues v;
  v.lat = kLat;
  v.lon = kLon;
  v.spd = 4.0;
  v.cse = 200.0;
  // Centimetres: 12.5 m, which rounds to 13.
  v.alt = 1250;
  v.sats = 13;
  v.fix = 4;
  v.rhdop = 90;
  double moved = 0;
  g.info.update_sport(v, false, true, moved);
  EXPECT_EQ(GPSInfo::get_elev(), 13);
  EXPECT_DOUBLE_EQ(GPSInfo::get_hdop(), 0.9);
  EXPECT_NE(g.fakes.log.last().find("sats=13 (3dfix)"), std::string::npos) << g.fakes.log.last();
}

TEST(GpsInfo, AnnulAndTheRawGpsRecord) {
  Gps g;
  testsupport::TempDir dir;
  g.logger.start(dir.path());
  g.msp(kLat, kLon);
  g.ltm(kLat, kLon);
  // The log is closed before it is read back; current_path() still names it after the stop.
  g.logger.stop();
  const auto records = flight::session_records(g.logger.current_path());
  EXPECT_EQ(flight::count(records, "raw_gps"), 2u);
  g.info.annul();
  EXPECT_EQ(g.fakes.log.last(), "GPSInfoView.annul()");
  EXPECT_EQ(GPSInfo::get_lat(), 0.0);
  EXPECT_EQ(GPSInfo::get_nsat(), 0);
  EXPECT_EQ(GPSInfo::get_hdop(), -1.0);
  EXPECT_EQ(g.info.course_pos().lat, 0.0);
}

}  // namespace
