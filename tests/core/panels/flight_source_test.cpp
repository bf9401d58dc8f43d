// SPDX-License-Identifier: GPL-3.0-or-later
// The flight views' values as the core holds them: the navigation panel's announcement
// values and the GPS state's position, course, speed, satellites, fix and HDOP.
#include <gtest/gtest.h>

#include "core/neighbours/neighbours.hpp"
#include "core/panels/flight_source.hpp"
#include "core/session/logger.hpp"
#include "core/vehicle/gps_info.hpp"

TEST(FlightSource, TakesTheAnnouncementValuesAndTheGpsState) {
  Neighbours neighbours;
  Logger logger;
  GPSInfo gps(neighbours, logger);
  gps.annul();
  AnnounceState a;
  FlightData d = flight_source::now(a);
  EXPECT_EQ(d.hdop, -1.0);  // none: the flight view shows no HDOP
  EXPECT_EQ(d.nsat, 0);
  EXPECT_FALSE(d.recip);

  a.hdr = 271;
  a.estalt = -1234;
  a.cg_range = 65000;
  a.cg_direction = -45;
  a.recip = true;
  LTM_GFRAME g;
  g.lat = 501000000;
  g.lon = -12500000;
  g.speed = 12;
  g.sats = 14 << 2 | 3;
  double moved = 0;
  gps.update_ltm(g, false, false, 123, moved);
  GPSInfo::set_hdop(1.23);
  d = flight_source::now(a);
  EXPECT_EQ(d.hdr, 271);
  EXPECT_EQ(d.estalt, -1234);
  EXPECT_EQ(d.range, 65000);
  EXPECT_EQ(d.direction, -45);
  EXPECT_TRUE(d.recip);
  EXPECT_DOUBLE_EQ(d.lat, 50.1);
  EXPECT_DOUBLE_EQ(d.lon, -1.25);
  EXPECT_DOUBLE_EQ(d.spd, GPSInfo::get_spd());
  EXPECT_GT(d.spd, 0.0);
  EXPECT_EQ(d.nsat, 14);
  EXPECT_EQ(d.fix, GPSInfo::get_fix());
  EXPECT_GT(d.fix, 0);
  EXPECT_DOUBLE_EQ(d.hdop, 1.23);
  gps.annul();
}
